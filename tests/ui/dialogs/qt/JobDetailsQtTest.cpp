// The job-details dialog as a person meets it on the Qt back end, read from
// the real widgets offscreen: a check-in says so in its title and default
// button, shows the job's assignee with the list's groups set apart by
// separators that cannot be chosen, keeps its Note box within reach of the
// form's scrolling, lets Tab visit only controls that can be seen,
// scrolls a links page's long list within its place, and shows a date and
// time as one field beside its name.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZUI_CMD_EditControl.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "QtForms.h"
#include "QtMnemonics.h"
#include "QZUIJobDlgLinksPanel.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IQZUIJobDetailsDlgData.h"
#include "QZUIJobDetailsDialog.h"
#include "QZJobDetailsConfirmation.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QtReadable.h"
#include "SelectableDialogs.h"
#include "UITestSupport.h"
#include "readable/ReadableLists.h"
#include "WidgetIDs.h"

namespace job_details_qt_test {

using Data = IQZUIJobDetailsDlgData;

QWidget* ShownIn(QWidget* within, int widgetID) {
  const QString name = QString::number(widgetID, 16);
  for (QWidget* widget : within->findChildren<QWidget*>())
    if (widget->objectName() == name && widget->isVisibleTo(within)) return widget;
  return nullptr;
}

QDialog* DetailsDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible() &&
                                                    ShownIn(dialog, kQZUIJobDlgStatusWidgetID))
      return dialog;
  return nullptr;
}

// What and where, for a failure's message.
std::string Describe(QWidget* widget) {
  const QRect at(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  return std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() + " at (" +
         std::to_string(at.x()) + ", " + std::to_string(at.y()) + ") " + std::to_string(at.width()) + "x" +
         std::to_string(at.height()) + " in " + widget->parentWidget()->metaObject()->className() + " " +
         widget->parentWidget()->objectName().toStdString();
}

// Seen: a part of it shows; or it lies whole inside a scrolled form, which
// scrolls it into view when it takes the focus.
bool SeenOrScrolledTo(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    QWidget* viewport = up->parentWidget();
    if (viewport && qobject_cast<QScrollArea*>(viewport->parentWidget()) &&
        qobject_cast<QScrollArea*>(viewport->parentWidget())->widget() == up)
      return widget->width() > 0 && widget->height() > 0 &&
             up->rect().contains(QRect(widget->mapTo(up, QPoint(0, 0)), widget->size()));
  }
  // A scrolled form itself shows no focus: its fields take it.
  if (qobject_cast<QScrollArea*>(widget)) return false;
  // What its parents' rectangles leave of it.
  QRect left(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  for (QWidget* up = widget->parentWidget(); up && !left.isEmpty(); up = up->parentWidget())
    left &= QRect(up->mapTo(widget->window(), QPoint(0, 0)), up->size());
  return !left.isEmpty();
}

class JobDetailsQtTest : public qztest::LoggedInTest {
 protected:
  JobDetailsQtTest() { serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs; }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostSession::SetApplicationName("Adobe InDesign");
    HostUIUser::Reset();
    LogInToNewServer([](qzserver::StandInServer& server) {
      server.Data().profiles = {{"P-STORY", "Story", {}, false, true}};
    });
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    // Held by the user for its check-in, assigned to someone the server's
    // assignment list does not name.
    qzserver::StoredJob held;
    held.id = "940";
    held.name = "Quay at Dusk";
    held.profileID = "P-STORY";
    held.profileName = "Story";
    held.checkedOutByID = "1";
    held.checkedOutByName = "demo";
    held.assigneeID = "2";
    held.assigneeName = "Erin Editor";
    server_->Jobs().Put(held);
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostUIUser::Reset();
  }
  // Opens the dialog for the type, runs the look at its widgets, cancels.
  void Look(Data::FunctionType type, const std::function<void(QDialog*)>& look) {
    InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(type, PMString("940"), PMString(), UIDRef(), PMString()));
    ASSERT_TRUE(dialog);
    bool looked = false;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             QApplication::processEvents();
                             QDialog* shown = DetailsDialog();
                             ASSERT_TRUE(shown) << "the dialog is shown";
                             looked = true;
                             look(shown);
                           },
                           kCancelButtonWidgetID});
    QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
    EXPECT_TRUE(looked);
  }
};

TEST_F(JobDetailsQtTest, ACheckInNamesItselfInTheDefaultButton) {
  Look(Data::kCheckInJobFunction, [](QDialog* dialog) {
    auto* ok = qobject_cast<QPushButton*>(ShownIn(dialog, kOKButtonWidgetID));
    ASSERT_TRUE(ok);
    EXPECT_EQ(HostUIQt::WithoutAccessMark(ok->text()).toStdString(), "Check In");
    EXPECT_GE(HostUIQt::MnemonicAt(ok->text()), 0) << "Alt and its letter press it: " << ok->text().toStdString();
    EXPECT_TRUE(ok->isDefault()) << "Return presses it";
  });
}

// Editing a job whose file goes back by check-in (the user holds it): the
// file cannot be chosen here, but its name is in view, beside its label,
// and so it is at the check-in, where the file to send is the one picked.
TEST_F(JobDetailsQtTest, TheWorkingFilesNameShowsWhereItsChooserIsGone) {
  qzserver::StoredJob job = *server_->Jobs().Get("940");
  qzserver::StoredRevision revision;
  revision.number = 1;
  revision.fileID = "FS-940";
  revision.fileName = "quay at dusk.txt";
  revision.bytes = "text";
  job.revisions.push_back(revision);
  server_->Jobs().Put(job);
  Look(Data::kEditJobFunction, [](QDialog* dialog) {
    auto* name = qobject_cast<QLabel*>(ShownIn(dialog, kQZUIJobDlgWorkingFileTextWidgetID));
    ASSERT_TRUE(name) << "the working file's name is in view";
    EXPECT_EQ(name->text().toStdString(), "quay at dusk.txt");
    EXPECT_EQ(ShownIn(dialog, kQZUIJobDlgChooseWorkingFileWidgetID), nullptr) << "no file is chosen here";
  });
}

// The job's assignee is shown though the list does not name it; the "-"
// entries set groups apart and cannot be chosen.
TEST_F(JobDetailsQtTest, TheAssigneeIsShownAndTheListsSeparatorsCannotBeChosen) {
  Look(Data::kCheckInJobFunction, [](QDialog* dialog) {
    auto* assignee = qobject_cast<QComboBox*>(ShownIn(dialog, kQZUIJobDlgAssigneeWidgetID));
    ASSERT_TRUE(assignee);
    EXPECT_EQ(assignee->currentText().toStdString(), "Erin Editor");
    int separators = 0;
    auto* model = qobject_cast<QStandardItemModel*>(assignee->model());
    ASSERT_TRUE(model);
    for (int i = 0; i < assignee->count(); ++i) {
      EXPECT_NE(assignee->itemText(i).toStdString(), "-") << "entry " << i << " is shown as an item";
      if (assignee->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator") {
        ++separators;
        EXPECT_FALSE(model->item(i)->isEnabled()) << "separator " << i << " can be chosen";
        EXPECT_FALSE(HostUIUser::Choose(kQZUIJobDlgAssigneeWidgetID, i)) << "separator " << i << " is chosen";
      }
    }
    EXPECT_GT(separators, 0) << "groups and users are set apart";
    EXPECT_EQ(assignee->currentText().toStdString(), "Erin Editor");
  });
}

// With no custom fields to fill the form, the Note box still lies inside
// what the form shows, or scrolls into it.
TEST_F(JobDetailsQtTest, TheNoteBoxCanBeBroughtIntoViewForEachUse) {
  for (Data::FunctionType type : {Data::kNewJobFunction, Data::kEditJobFunction, Data::kCheckInJobFunction}) {
    SCOPED_TRACE("type " + std::to_string(type));
    Look(type, [](QDialog* dialog) {
      auto* note = qobject_cast<QLineEdit*>(ShownIn(dialog, kQZUIJobDlgNoteWidgetID));
      ASSERT_TRUE(note);
      auto* area = qobject_cast<QScrollArea*>(ShownIn(dialog, kQZUIJobDlgMetaDataScrollPanelWidgetID));
      ASSERT_TRUE(area);
      area->ensureWidgetVisible(note, 0, 0);
      QApplication::processEvents();
      const QRect inView(note->mapTo(area->viewport(), QPoint(0, 0)), note->size());
      EXPECT_TRUE(area->viewport()->rect().contains(inView))
          << "the Note box at y " << inView.top() << " to " << inView.bottom() << " of a view "
          << area->viewport()->height() << " high, the form scrolling " << area->verticalScrollBar()->maximum();
      const QRect inDialog(note->mapTo(dialog, QPoint(0, 0)), note->size());
      EXPECT_TRUE(dialog->rect().contains(inDialog));
    });
  }
}

// From the name box, Tab goes round every control a person can see and
// use, and never into one that cannot be seen.
TEST_F(JobDetailsQtTest, TabVisitsTheSeenControlsFromTheFirstField) {
  Look(Data::kCheckInJobFunction, [](QDialog* dialog) {
    QWidget* first = ShownIn(dialog, kQZUIJobDlgJobNameWidgetID);
    ASSERT_TRUE(first);
    std::vector<QWidget*> visited;
    std::vector<std::string> unseen;
    QWidget* at = first;
    for (int step = 0; step < 500; ++step) {
      at = at->nextInFocusChain();
      if (at == first) break;
      if (!dialog->isAncestorOf(at) || !(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled() ||
          !at->isVisibleTo(dialog))
        continue;
      visited.push_back(at);
      if (!SeenOrScrolledTo(at)) unseen.push_back(Describe(at));
    }
    EXPECT_EQ(at, first) << "the chain comes round";
    // In the form, reading order: each field's row at or below the last.
    auto* area = qobject_cast<QScrollArea*>(ShownIn(dialog, kQZUIJobDlgMetaDataScrollPanelWidgetID));
    ASSERT_TRUE(area);
    int lastTop = first->mapTo(area->widget(), QPoint(0, 0)).y();
    for (QWidget* control : visited) {
      if (!area->widget()->isAncestorOf(control)) continue;
      const int top = control->mapTo(area->widget(), QPoint(0, 0)).y();
      EXPECT_GE(top, lastTop) << Describe(control) << " comes after a field below it";
      lastTop = top;
    }
    EXPECT_EQ(unseen, std::vector<std::string>{}) << "Tab stops a person cannot see";
    for (int id : {kQZUIJobDlgStatusWidgetID, kQZUIJobDlgAssigneeWidgetID, kQZUIJobDlgNoteWidgetID,
                   kOKButtonWidgetID, kCancelButtonWidgetID}) {
      QWidget* control = ShownIn(dialog, id);
      ASSERT_TRUE(control) << std::hex << id;
      if (!control->isEnabled()) continue;
      EXPECT_NE(std::find(visited.begin(), visited.end(), control), visited.end()) << "Tab reaches " << Describe(control);
    }
  });
}

// The keys a person expects of a dialog, typed into its first field:
// Escape cancels, Return presses the default button.
TEST_F(JobDetailsQtTest, EscapeCancelsAndReturnPressesTheDefaultButton) {
  const struct {
    Qt::Key key;
    bool16 applied;
    IDialog::Result result;
  } cases[] = {{Qt::Key_Escape, kFalse, IDialog::kClosedCancelled}, {Qt::Key_Return, kTrue, IDialog::kClosedOK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key == Qt::Key_Escape ? "Escape" : "Return");
    HostUIUser::ClearRecord();
    InterfacePtr<IDialog> dialog(
        QZUIJobDetailsDialog::Create(Data::kEditJobFunction, PMString("940"), PMString(), UIDRef(), PMString()));
    ASSERT_TRUE(dialog);
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             QApplication::processEvents();
                             QDialog* shown = DetailsDialog();
                             ASSERT_TRUE(shown);
                             QWidget* first = ShownIn(shown, kQZUIJobDlgJobNameWidgetID);
                             ASSERT_TRUE(first);
                             first->setFocus();
                             QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
                             QApplication::sendEvent(first, &press);
                             QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
                             QApplication::sendEvent(first, &release);
                           },
                           kInvalidWidgetID});
    EXPECT_EQ(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()), c.applied);
    const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front().result, c.result);
  }
}

// Without links to make jobs of, the page list's Links entry looks as it
// is: disabled, not to be chosen.
TEST_F(JobDetailsQtTest, TheLinksEntryLooksDisabledWithoutLinks) {
  Look(Data::kNewJobFunction, [](QDialog* dialog) {
    auto* pages = qobject_cast<QAbstractItemView*>(ShownIn(dialog, kSelectableDialogListWidgetID));
    ASSERT_TRUE(pages);
    std::vector<std::string> entries;
    for (int row = 0; row < pages->model()->rowCount(); ++row) {
      const QModelIndex index = pages->model()->index(row, 0);
      const std::string text = index.data().toString().toStdString();
      entries.push_back(text);
      const bool enabled = (pages->model()->flags(index) & Qt::ItemIsEnabled) != 0;
      EXPECT_EQ(enabled, text.find("Links") == std::string::npos) << text;
    }
    EXPECT_EQ(entries.size(), 2u);
  });
}

// The links page of a layout with a few links and with more than its list
// has room for: the dialog keeps its size as the pages switch (its buttons
// stay where they are), the page's parts start under its title, a link's row
// is one line of controls, and every row can be brought into view in the
// list, which scrolls within its place (a person reads and reaches the last
// link); nothing on the page is cut or out of reach.
TEST_F(JobDetailsQtTest, TheLinksPageKeepsTheDialogsSizeStartsAtTheTopAndScrollsItsRows) {
  const struct {
    int links;
    bool scrolls;
  } cases[] = {{2, false}, {30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.links) + " links");
    InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kNewJobFromDocumentFunction, PMString(), PMString(),
                                                              UIDRef(), PMString()));
    ASSERT_TRUE(dialog);
    CQZMCreateOrUpdateJobData attempt;
    K2Vector<CUnmanagedLinkInfo> links(static_cast<size_t>(c.links));
    for (int i = 0; i < c.links; ++i)
      links[static_cast<size_t>(i)].SetLinkName(PMString::Verbatim("harbour-" + std::to_string(i + 1) + ".jpg"));
    attempt.SetAllUnManagedLinks(links);
    QZUIJobDetailsDialog::GetData(dialog.get())->ResetJobDetails(attempt);
    bool looked = false;
    HostUIUser::QueueTurn(
        {kQZUIJobDetailsDialogRsrcID,
         [&] {
           QApplication::processEvents();
           QDialog* shown = DetailsDialog();
           ASSERT_TRUE(shown);
           const QSize jobPage = shown->size();
           QWidget* ok = ShownIn(shown, kOKButtonWidgetID);
           QWidget* cancel = ShownIn(shown, kCancelButtonWidgetID);
           ASSERT_TRUE(ok && cancel);
           const QPoint okAt = ok->mapTo(shown, QPoint(0, 0)), cancelAt = cancel->mapTo(shown, QPoint(0, 0));
           QWidget* form = ShownIn(shown, kQZUIJobDlgMetaDataPanelWidgetID);
           ASSERT_TRUE(form);
           const int top = form->mapTo(shown, QPoint(0, 0)).y();
           ASSERT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID));
           // Jobs are to be made of them now: the rows are live.
           ASSERT_TRUE(HostUIUser::ChooseRadio(kQZUIJobDlgLinksAddNowWidgetID));
           QApplication::processEvents();
           looked = true;
           EXPECT_EQ(shown->size(), jobPage) << "the dialog keeps its size";
           EXPECT_EQ(ok->mapTo(shown, QPoint(0, 0)), okAt) << "the default button stays in place";
           EXPECT_EQ(cancel->mapTo(shown, QPoint(0, 0)), cancelAt) << "Cancel stays in place";
           QWidget* page = ShownIn(shown, kQZUIJobDlgLinksPanelWidgetID);
           ASSERT_TRUE(page);
           QWidget* first = nullptr;
           for (QWidget* part : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
             if (part->isVisible() && (!first || part->y() < first->y())) first = part;
           ASSERT_TRUE(first);
           EXPECT_LE(first->mapTo(shown, QPoint(0, 0)).y(), top + 8)
               << "the page's first part starts where the Job page's form does: " << Describe(first);
           std::string said;
           said += readable_lists::UnknownFindings(shown, "the links page");
           EXPECT_EQ(said, "");
           QWidget* list = ShownIn(shown, kQZUIJobDlgLinksListWidgetID);
           ASSERT_TRUE(list);
           const QRect listInPage(list->mapTo(page, QPoint(0, 0)), list->size());
           EXPECT_TRUE(page->rect().contains(listInPage)) << "the list keeps within its page: " << Describe(list);
           // The rows: the widgets of the links' names, each in the row
           // that holds it.
           std::vector<QWidget*> rows;
           for (QWidget* name : list->findChildren<QWidget*>(QString::number(kQZUIJobDlgLinkNameWidgetID, 16)))
             if (name->isVisibleTo(shown)) rows.push_back(name->parentWidget());
           ASSERT_EQ(rows.size(), static_cast<size_t>(c.links));
           auto* area = qobject_cast<QScrollArea*>(list);
           const bool scrolls = area && area->verticalScrollBar()->isVisible();
           EXPECT_EQ(scrolls, c.scrolls) << "the list scrolls only when its rows need it";
           if (scrolls) {
             EXPECT_TRUE(area->verticalScrollBar()->isEnabled()) << "a person can move its bar";
             // The wheel turned towards the bottom over a row scrolls the list.
             EXPECT_TRUE(HostUIUser::Wheel(kQZUIJobDlgLinkNameWidgetID, -3));
             QApplication::processEvents();
             EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the wheel scrolls the list";
           }
           for (QWidget* row : rows) {
             EXPECT_LE(row->height(), 2 * row->fontMetrics().height()) << "a row of one line";
             // Brought into view as the list scrolls to it (when it does).
             for (QWidget* up = row->parentWidget(); up && up != shown; up = up->parentWidget())
               if (auto* area = qobject_cast<QScrollArea*>(up)) {
                 area->ensureWidgetVisible(row, 0, 0);
                 break;
               }
             QApplication::processEvents();
             EXPECT_EQ(row->visibleRegion(), QRegion(row->rect())) << "a row is not seen whole: " << Describe(row);
           }
         },
         kCancelButtonWidgetID});
    QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
    EXPECT_TRUE(looked);
  }
}

// A custom field as the server describes it, for the profile "Story".
CQZCustomMetaDataFieldTO StoryField(const std::string& name, int uiType, bool multiple, bool nullable,
                                    const std::string& values) {
  const std::string xml = "<f><name>" + name + "</name><uniqueIdentifier>F-" + name +
                          "</uniqueIdentifier><uiDataType>" + std::to_string(uiType) +
                          "</uiDataType><dataType>1</dataType><multiple>" + (multiple ? "true" : "false") +
                          "</multiple><nullable>" + (nullable ? "true" : "false") +
                          "</nullable><visible>true</visible><defaultValue></defaultValue><valueList>" + values +
                          "</valueList><DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier>"
                          "</r></DNARef></f>";
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(PMString(xml)));
  return CQZCustomMetaDataFieldTO(doc ? doc->GetDocumentElement() : nullptr);
}

// A list of check boxes shows each value's text right beside its box, and
// a required field's mark right beside the field's name.
TEST_F(JobDetailsQtTest, CustomFieldTextsSitBesideWhatTheyName) {
  K2Vector<CQZCustomMetaDataFieldTO> fields;
  fields.push_back(StoryField("Topics", 99, true, true, "<v>Sea</v><v>Rail</v>"));
  fields.push_back(StoryField("Shift", 3, false, false, "<v>Early</v><v>Late</v>"));
  InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  configuration->SetCustomMetaDataFields(fields);
  InterfacePtr<IDialog> dialog(
      QZUIJobDetailsDialog::Create(Data::kNewJobFunction, PMString(), PMString(), UIDRef(), PMString()));
  ASSERT_TRUE(dialog);
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           QApplication::processEvents();
                           QDialog* shown = DetailsDialog();
                           ASSERT_TRUE(shown);
                           // Where a text begins, against the right edge of what it names
                           // as drawn (a box without words draws its box at the left of
                           // however wide a widget).
                           const auto gap = [shown](QWidget* named, QWidget* text) {
                             const int drawn = std::min(named->width(), named->sizeHint().width());
                             return text->mapTo(shown, QPoint(0, 0)).x() - named->mapTo(shown, QPoint(drawn, 0)).x();
                           };
                           int rows = 0;
                           for (QWidget* row : shown->findChildren<QWidget*>()) {
                             QWidget* box = ShownIn(row, kQZUICMD_ListRowCheckBoxWidgetID);
                             QWidget* text = ShownIn(row, kQZUICMD_ListRowTextWidgetID);
                             if (!box || !text || box->parentWidget() != row) continue;
                             ++rows;
                             EXPECT_LE(std::abs(gap(box, text)), 12) << Describe(box) << " / " << Describe(text);
                           }
                           EXPECT_EQ(rows, 2) << "the Topics list's rows";
                           int marks = 0;
                           for (QWidget* mark : shown->findChildren<QWidget*>()) {
                             if (mark->objectName() != QString::number(kQZUICMD_RequiredMarkWidgetID, 16)) continue;
                             auto* shownMark = qobject_cast<QLabel*>(mark);
                             if (!shownMark || shownMark->text().isEmpty()) continue;
                             ++marks;
                             QWidget* label = ShownIn(mark->parentWidget(), kQZUICMD_LabelWidgetID);
                             ASSERT_TRUE(label);
                             EXPECT_LE(std::abs(gap(mark, label)), 12) << Describe(mark) << " / " << Describe(label);
                           }
                           EXPECT_EQ(marks, 1) << "Shift is required";
                         },
                         kCancelButtonWidgetID});
  QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
}

// A date and time field reads as one field beside its name: the date's
// parts on one line parted by "/", the time's with AM/PM on one line parted
// by ":", each part wide enough for the word it shows while empty.
TEST_F(JobDetailsQtTest, ADateAndTimeFieldReadsAsOneFieldBesideItsName) {
  K2Vector<CQZCustomMetaDataFieldTO> fields;
  fields.push_back(StoryField("Deadline", 4, false, false, ""));
  InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  configuration->SetCustomMetaDataFields(fields);
  InterfacePtr<IDialog> dialog(
      QZUIJobDetailsDialog::Create(Data::kNewJobFunction, PMString(), PMString(), UIDRef(), PMString()));
  ASSERT_TRUE(dialog);
  HostUIUser::QueueTurn(
      {kQZUIJobDetailsDialogRsrcID,
       [&] {
         ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
         QApplication::processEvents();
         QDialog* shown = DetailsDialog();
         ASSERT_TRUE(shown);
         const auto at = [shown](QWidget* widget) { return QRect(widget->mapTo(shown, QPoint(0, 0)), widget->size()); };
         auto* name = qobject_cast<QLabel*>(ShownIn(shown, kQZUICMD_LabelWidgetID));
         ASSERT_TRUE(name);
         EXPECT_EQ(name->text().toStdString(), "Deadline");
         QWidget* field = ShownIn(shown, kQZUICMD_DateTimeGroupWidgetID);
         ASSERT_TRUE(field);
         struct Part {
           const char* what;
           int id;
         };
         const Part date[] = {{"month", kQZUICMD_MonthWidgetID}, {"day", kQZUICMD_DayWidgetID}, {"year", kQZUICMD_YearWidgetID}};
         const Part time[] = {{"hour", kQZUICMD_HourWidgetID},
                              {"minute", kQZUICMD_MinuteWidgetID},
                              {"second", kQZUICMD_SecondWidgetID},
                              {"AM/PM", kQZUICMD_PeriodWidgetID}};
         // The name beside the field's first line, before it.
         QWidget* month = ShownIn(field, kQZUICMD_MonthWidgetID);
         ASSERT_TRUE(month);
         // The middle of the name's line, as its alignment puts it.
         const int nameLine = (name->alignment() & Qt::AlignTop)
                                  ? at(name).top() + name->contentsMargins().top() + name->fontMetrics().height() / 2
                                  : at(name).center().y();
         EXPECT_TRUE(nameLine >= at(month).top() && nameLine <= at(month).bottom())
             << "the name " << Describe(name) << " beside the month " << Describe(month) << ", its line's middle at "
             << nameLine;
         EXPECT_LT(at(name).right(), at(month).left()) << Describe(name) << " / " << Describe(month);
         // Each line's parts left to right on one line, the separator of
         // its kind between two parts; the time's line starts where the
         // date's does.
         const auto line = [&](const char* which, const Part* parts, size_t count, const QString& separator) {
           SCOPED_TRACE(which);
           QWidget* before = nullptr;
           for (size_t i = 0; i < count; ++i) {
             QWidget* part = ShownIn(field, parts[i].id);
             ASSERT_TRUE(part) << parts[i].what;
             if (before) {
               EXPECT_EQ(at(part).top(), at(before).top()) << parts[i].what << ": " << Describe(part);
               EXPECT_GT(at(part).left(), at(before).right()) << parts[i].what << ": " << Describe(part);
               if (std::string(parts[i].what) != "AM/PM") {
                 bool parted = false;
                 for (QLabel* label : field->findChildren<QLabel*>())
                   parted = parted || (label->isVisible() && label->text() == separator &&
                                       at(label).left() >= at(before).right() && at(label).right() <= at(part).left());
                 EXPECT_TRUE(parted) << "\"" << separator.toStdString() << "\" before the " << parts[i].what;
               }
             }
             // The word it shows while empty, whole.
             auto* box = qobject_cast<QLineEdit*>(part);
             if (auto* combo = qobject_cast<QComboBox*>(part)) box = combo->lineEdit();
             if (box && !box->placeholderText().isEmpty()) {
               // The room the box gives its text, as the box draws it.
               QStyleOptionFrame option;
               option.initFrom(box);
               option.rect = box->rect();
               option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
               const QRect room = box->style()
                                      ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                                      .marginsRemoved(box->textMargins())
                                      .adjusted(2, 0, -2, 0);
               EXPECT_GE(room.width(), box->fontMetrics().horizontalAdvance(box->placeholderText()))
                   << parts[i].what << " \"" << box->placeholderText().toStdString() << "\" in " << Describe(box);
             }
             before = part;
           }
         };
         line("the date", date, std::size(date), "/");
         line("the time", time, std::size(time), ":");
         EXPECT_EQ(at(ShownIn(field, kQZUICMD_HourWidgetID)).left(), at(month).left()) << "the time's line";
       },
       kCancelButtonWidgetID});
  QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
}

}  // namespace job_details_qt_test
