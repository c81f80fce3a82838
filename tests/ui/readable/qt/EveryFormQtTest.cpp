// Every dialog the UI plug-in declares reads as a desktop form: its fields
// start on one shared left edge, no button is stretched far past its words,
// the default button sits where the platform puts it, the title bar has no
// minimise or maximise button, and a dialog that shows one step at a time
// takes the size of the step it shows without leaving its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <set>
#include <string>

#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QtBackend.h"
#include "QtForms.h"
#include "QtMnemonics.h"
#include "UITestSupport.h"

namespace every_form_qt_test {

class EveryFormQtTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }
  // Opens a declared view as a dialog; its new window, or null.
  QWidget* Open(PluginID plugIn, int32 rsrc, InterfacePtr<IDialog>* dialog) {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    if (!mgr) return nullptr;
    std::set<QWidget*> before;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) before.insert(top);
    dialog->reset(mgr->CreateNewDialog(RsrcSpec{0, plugIn, 0x56494557, rsrc}));
    if (!*dialog) return nullptr;
    (*dialog)->Open(nullptr, kFalse);
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && !before.count(top) && qobject_cast<QDialog*>(top)) return top;
    return nullptr;
  }

  qzserver::PublishedFileHost regions_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

// The check itself, on forms built by hand: it names each fault it is meant
// to see, and passes a sound form.
TEST_F(EveryFormQtTest, TheFormCheckNamesAFieldOffTheEdgeAndAStretchedButton) {
  HostUIQt::EnsureApplication();
  const struct {
    const char* name;
    int secondLabelWidth;  // 0: the labels' own widths
    bool stretchButton;
    const char* named;     // "" when the form is sound
  } cases[] = {
      {"a sound form", 120, false, ""},
      {"a field starting at its label's end", 0, false, "second-field"},
      {"a button stretched across the dialog", 120, true, "wide-button"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    const auto row = [&](const char* label, const char* field, int labelWidth) {
      auto* line = new QWidget;
      line->setProperty(HostUIQt::kFormRow, true);
      auto* box = new QHBoxLayout(line);
      auto* text = new QLabel(label);
      if (labelWidth > 0) text->setFixedWidth(labelWidth);
      auto* edit = new QLineEdit;
      edit->setObjectName(field);
      box->addWidget(text);
      box->addWidget(edit);
      column->addWidget(line);
    };
    row("Name:", "first-field", 120);
    row("A much longer label:", "second-field", c.secondLabelWidth);
    auto* buttons = new QWidget;
    buttons->setProperty(HostUIQt::kFormRow, true);
    auto* box = new QHBoxLayout(buttons);
    if (!c.stretchButton) box->addStretch(1);
    auto* ok = new QPushButton("OK");
    ok->setObjectName("wide-button");
    if (c.stretchButton) ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->addWidget(ok);
    column->addWidget(buttons);
    dialog.resize(600, 200);
    dialog.show();
    QApplication::processEvents();
    const std::string said = Joined(HostUIQt::CheckForm(&dialog));
    if (*c.named)
      EXPECT_NE(said.find(c.named), std::string::npos) << said;
    else
      EXPECT_EQ(said, "");
  }
}

// Every declared dialog, as it first shows: its fields on one edge, its
// buttons at their words' width, and a dialog's title bar.
TEST_F(EveryFormQtTest, EveryDialogIsLaidOutAsAForm) {
  InterfacePtr<IPanelMgr> panels(QueryHostApplication<IPanelMgr>());
  int checked = 0;
  for (const auto& [plugIn, rsrc] : HostWidgets::ListViewResources()) {
    SCOPED_TRACE("view " + std::to_string(rsrc));
    InterfacePtr<IDialog> dialog;
    QWidget* window = Open(plugIn, rsrc, &dialog);
    ASSERT_TRUE(dialog);
    if (!window) {
      dialog->Close(kFalse);
      continue;
    }
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << "view " << rsrc;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << "view " << rsrc;
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << "view " << rsrc;
    const std::string said = Joined(HostUIQt::CheckForm(window));
    EXPECT_EQ(said, "") << "view " << rsrc << ":\n" << said;
    dialog->Close(kFalse);
    QApplication::processEvents();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The default button where the platform puts it among the dialog's buttons
// (before Cancel on some desktops, after it on others), at the bottom right,
// and Tab going through the buttons in the order they show.
TEST_F(EveryFormQtTest, TheDefaultButtonIsWhereThePlatformPutsIt) {
  const int32 dialogs[] = {kQZUIChangePasswordDialogRsrcID, kQZUIDeleteJobDialogRsrcID, kQZUISendLogDialogRsrcID};
  for (int32 rsrc : dialogs) {
    SCOPED_TRACE("view " + std::to_string(rsrc));
    InterfacePtr<IDialog> dialog;
    QWidget* window = Open(kQZUIPluginID, rsrc, &dialog);
    ASSERT_TRUE(window);
    auto* ok = window->findChild<QPushButton*>(QString::number(kOKButtonWidgetID, 16));
    auto* cancel = window->findChild<QPushButton*>(QString::number(kCancelButtonWidgetID, 16));
    ASSERT_TRUE(ok && cancel);
    // Return gives OK, but where OK loses work (the delete) Cancel.
    EXPECT_TRUE((rsrc == kQZUIDeleteJobDialogRsrcID ? cancel : ok)->isDefault());
    const int layout = window->style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, window);
    const bool okFirst = layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout;
    const QRect okAt(ok->mapTo(window, QPoint(0, 0)), ok->size());
    const QRect cancelAt(cancel->mapTo(window, QPoint(0, 0)), cancel->size());
    EXPECT_EQ(okAt.left() < cancelAt.left(), okFirst);
    EXPECT_EQ((okFirst ? ok : cancel)->nextInFocusChain() == (okFirst ? cancel : ok), true)
        << "Tab goes from the left button to the right one";
    // At the bottom right: the right one ends at the form's right edge.
    const int right = std::max(okAt.right(), cancelAt.right());
    const int margin = window->layout()->contentsMargins().right();
    EXPECT_GE(right, window->width() - margin - 2);
    dialog->Close(kFalse);
    QApplication::processEvents();
  }
}

// A dialog that does something names it on its default button, "OK" only
// acknowledges: each dialog of the table shows the words of what it does,
// with the letter Alt presses it by.
TEST_F(EveryFormQtTest, TheDefaultButtonOfADialogThatActsNamesTheAction) {
  const struct {
    int32 rsrc;
    const char* words;
  } dialogs[] = {
      {kQZUISwitchTenantDialogRsrcID, "Switch Tenant"},
      {kQZUIChangePasswordDialogRsrcID, "Change Password"},
      {kQZUISelectLayoutDialogRsrcID, "Open"},
      {kQZUISelectVornithLayoutDialogRsrcID, "Check Out"},
      {kQZUIAssignJobDialogRsrcID, "Assign"},
      {kQZUIDeleteJobDialogRsrcID, "Delete"},
      {kQZUISetProfileDialogRsrcID, "Set Profile"},
      {kQZUISendLogDialogRsrcID, "Compose E-mail"},
      {kQZUIRenameWorkingFileDialogRsrcID, "Rename"},
      {kQZUIRenewLoginDialogRsrcID, "Log In"},
      {kQZUIUpdatePlacedJobsLongDialogRsrcID, "Update"},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE("view " + std::to_string(d.rsrc));
    InterfacePtr<IDialog> dialog;
    QWidget* window = Open(kQZUIPluginID, d.rsrc, &dialog);
    ASSERT_TRUE(window);
    auto* ok = window->findChild<QPushButton*>(QString::number(kOKButtonWidgetID, 16));
    ASSERT_TRUE(ok);
    EXPECT_EQ(HostUIQt::WithoutAccessMark(ok->text()).toStdString(), d.words);
    EXPECT_GE(HostUIQt::MnemonicAt(ok->text()), 0) << ok->text().toStdString();
    dialog->Close(kFalse);
    QApplication::processEvents();
  }
}

// A dialog answered from the keyboard: Alt and a label's letter moves the
// focus to the field it names, each field in turn; Alt and Cancel's letter
// cancels it.
TEST_F(EveryFormQtTest, ALabelsLetterMovesToItsFieldAndCancelsLetterCancels) {
  InterfacePtr<IDialog> dialog;
  QWidget* window = Open(kQZUIPluginID, kQZUIChangePasswordDialogRsrcID, &dialog);
  ASSERT_TRUE(window);
  window->activateWindow();
  QApplication::processEvents();
  const auto letterOf = [](const QString& text) {
    const int at = HostUIQt::MnemonicAt(text);
    return at < 0 ? Qt::Key_unknown : static_cast<Qt::Key>(Qt::Key_A + (text[at].toLower().unicode() - 'a'));
  };
  const std::pair<const char*, WidgetID> fields[] = {{"Current password:", kQZUICurrentPasswordWidgetID},
                                                     {"New password:", kQZUINewPasswordWidgetID},
                                                     {"Confirm new password:", kQZUIConfirmPasswordWidgetID}};
  for (const auto& [words, id] : fields) {
    SCOPED_TRACE(words);
    QLabel* label = nullptr;
    for (QLabel* each : window->findChildren<QLabel*>())
      if (HostUIQt::WithoutAccessMark(each->text()) == words) label = each;
    ASSERT_TRUE(label);
    const Qt::Key key = letterOf(label->text());
    ASSERT_NE(key, Qt::Key_unknown) << label->text().toStdString() << " has no letter";
    QTest::keyClick(window, key, Qt::AltModifier);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus->objectName() == QString::number(id, 16))
        << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
  }
  auto* cancel = window->findChild<QPushButton*>(QString::number(kCancelButtonWidgetID, 16));
  ASSERT_TRUE(cancel);
  const Qt::Key key = letterOf(cancel->text());
  ASSERT_NE(key, Qt::Key_unknown) << cancel->text().toStdString() << " has no letter";
  QTest::keyClick(window, key, Qt::AltModifier);
  // The button shows itself pressed a moment before it acts.
  QElapsedTimer waited;
  waited.start();
  while (dialog->IsOpen() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_FALSE(dialog->IsOpen()) << "Alt and Cancel's letter cancels";
  if (dialog->IsOpen()) dialog->Close(kFalse);
  QApplication::processEvents();
}

// The login shows one step at a time: on the tenant step it is as small as
// that step's one row and its buttons, round the same centre it had.
TEST_F(EveryFormQtTest, TheLoginsTenantStepTakesItsOwnSizeRoundTheSameCentre) {
  InterfacePtr<IDialog> dialog;
  QWidget* window = Open(kQZUIPluginID, kQZUILoginDialogRsrcID, &dialog);
  ASSERT_TRUE(window);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(panel);
  // The password step first, as the login shows it before the tenants.
  panel->FindWidget(kQZUILoginUserNameViewWidgetID)->Hide();
  panel->FindWidget(kQZUILoginPasswordViewWidgetID)->Show(kTrue);
  QApplication::processEvents();
  const QRect password = window->geometry();
  panel->FindWidget(kQZUILoginPasswordViewWidgetID)->Hide();
  panel->FindWidget(kQZUILoginTenantViewWidgetID)->Show(kTrue);
  QApplication::processEvents();
  const QRect tenant = window->geometry();
  EXPECT_LT(tenant.height(), password.height() - 40) << "the tenant step keeps the password step's room";
  EXPECT_LE(tenant.height(), window->sizeHint().height() + 2);
  EXPECT_LE(std::abs(tenant.center().x() - password.center().x()), 2);
  EXPECT_LE(std::abs(tenant.center().y() - password.center().y()), 2);
  dialog->Close(kFalse);
  QApplication::processEvents();
}

}  // namespace every_form_qt_test
