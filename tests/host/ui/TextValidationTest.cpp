// Text validators on widgets, as the host asks them: quietly after each edit
// a person makes, and when OK is pressed, where a refusal is reported with
// the validator's words, keeps the dialog open, gives the box the focus and
// puts the last legal entry back when the validator asks for that. The
// same cases run headless and with the Qt back end offscreen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CTextDataValidation.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITextDataValidation.h"
#include "InterfacePtr.h"

namespace text_validation_test {

constexpr PluginID kValidationPlugIn = 0x7E0A00;
constexpr int32 kValidationDialogRsrc = 9300;
constexpr ClassID kValidationDialogBoss{0x7E0A01};
constexpr ClassID kValidatedBoxBoss{0x7E0A02};
constexpr ImplementationID kRefuseTakenImpl{0x7E0A03};
constexpr WidgetID kValidated = 0x1B5A01;
constexpr WidgetID kOther = 0x1B5A02;

// How often the validator was asked, and whether a refusal restores.
int gAsked = 0;
bool16 gRestore = kTrue;

// Refuses "taken" (after trimming); words of its own for the refusal.
class RefuseTaken : public CTextDataValidation {
 public:
  using CTextDataValidation::CTextDataValidation;
  bool16 IsEntryLegal() override {
    ++gAsked;
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    PMString entry = text ? text->GetString() : PMString();
    entry.StripWhiteSpace();
    return entry == PMString("taken") ? kFalse : kTrue;
  }
  PMString GetErrorString() override { return PMString("That name is taken."); }
  bool16 GetRestoreLastValueOnError() override { return gRestore; }
};
CREATE_PMINTERFACE(RefuseTaken, kRefuseTakenImpl)

const bool gBosses = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  ComponentRegistry::RegisterBossTable(
      "TextValidationTest",
      {{kValidationDialogBoss, "kValidationDialogBoss", {view, subject, {IID_IPANELCONTROLDATA, kPanelControlDataImpl}}},
       {kValidatedBoxBoss,
        "kValidatedBoxBoss",
        {view, subject, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IWIDGETPARENT, kWidgetParentImpl},
         {IID_ITEXTDATAVALIDATION, kRefuseTakenImpl}}}});
  return true;
}();

void DeclareValidationDialog() {
  using HostWidgets::Widget;
  ViewResource dialog;
  dialog.plugInID = kValidationPlugIn;
  dialog.rsrcID = kValidationDialogRsrc;
  dialog.title = PMString("Validated");
  dialog.root = Widget(WidgetKind::kPanel, 0x1B5A00);
  dialog.root.boss = kValidationDialogBoss;
  WidgetSpec validated = Widget(WidgetKind::kEditBox, kValidated, "first");
  validated.boss = kValidatedBoxBoss;
  dialog.root.children = {validated, Widget(WidgetKind::kEditBox, kOther),
                          Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK"),
                          Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(dialog);
}

class TextValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareValidationDialog();
    HostUIUser::Reset();
    HostAlerts::Reset();
    gAsked = 0;
    gRestore = kTrue;
  }
  void TearDown() override {
    HostUIUser::Reset();
    HostAlerts::Reset();
  }
  static IDialog::Result Run(const std::function<void()>& actions, WidgetID end) {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    InterfacePtr<IDialog> dialog(
        mgr->CreateNewDialog(RsrcSpec{0, kValidationPlugIn, 0x56494557, kValidationDialogRsrc}));
    HostUIUser::QueueTurn({kValidationDialogRsrc, actions, end});
    dialog->Open();
    return dialog->GetResult();
  }
  static std::vector<std::string> Alerts() {
    std::vector<std::string> messages;
    for (const HostAlerts::Record& record : HostAlerts::GetRecord()) messages.push_back(record.message.GetUTF8String());
    return messages;
  }

  ScopedHostSession session_;
  static IControlView* FrontDialogPanel() {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    IDialog* dialog = mgr ? mgr->GetFrontmostDialog() : nullptr;
    return dialog ? dialog->GetDialogPanel() : nullptr;
  }
  static std::string Text(WidgetID widgetID) {
    InterfacePtr<IPanelControlData> panel(FrontDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID) : nullptr, IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : "<none>";
  }
};

// Each edit of the box asks its validator once, reporting nothing; other
// boxes' edits do not ask it.
TEST_F(TextValidationTest, APersonsEditAsksTheValidatorQuietly) {
  Run(
      [] {
        ASSERT_TRUE(HostUIUser::SetText(kValidated, PMString("taken")));
        ASSERT_TRUE(HostUIUser::SetText(kValidated, PMString("free")));
        ASSERT_TRUE(HostUIUser::SetText(kOther, PMString("taken")));
      },
      kCancelButtonWidgetID);
  EXPECT_EQ(gAsked, 2);
  EXPECT_TRUE(Alerts().empty());
}

// OK asks once more: a refused entry is told in the validator's words, the
// dialog stays open with the box focused, and the last legal entry comes
// back unless the validator keeps what was typed; a legal entry closes it.
TEST_F(TextValidationTest, OKWithARefusedEntryIsToldAndKeepsTheDialogOpen) {
  const struct {
    const char* name;
    bool16 restore;
    const char* typedBefore;  // a legal entry typed first ("" none)
    const char* shownAfter;
  } cases[] = {
      {"restored to the entry it was made with", kTrue, "", "first"},
      {"restored to the last legal entry typed", kTrue, "Harbour", "Harbour"},
      {"kept as typed", kFalse, "Harbour", " taken "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    HostUIUser::ClearRecord();
    gRestore = c.restore;
    std::string shown;
    WidgetID focused = 0;
    bool stillOpen = false;
    const IDialog::Result result = Run(
        [&] {
          if (*c.typedBefore) {
            ASSERT_TRUE(HostUIUser::SetText(kValidated, PMString(c.typedBefore)));
          }
          ASSERT_TRUE(HostUIUser::SetText(kValidated, PMString(" taken ")));
          HostUIUser::PressOK();
          stillOpen = FrontDialogPanel() != nullptr;
          shown = Text(kValidated);
          focused = HostUIUser::FocusedWidgetID();
        },
        kCancelButtonWidgetID);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDialog::kClosedCancelled);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"That name is taken."});
    EXPECT_EQ(shown, c.shownAfter);
    EXPECT_EQ(focused, kValidated);
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    EXPECT_EQ(HostUIUser::GetRecord()[0].refusals, std::vector<WidgetID>{kValidated});
  }
  HostAlerts::Reset();
  EXPECT_EQ(Run([] { ASSERT_TRUE(HostUIUser::SetText(kValidated, PMString("free"))); }, kOKButtonWidgetID),
            IDialog::kClosedOK);
  EXPECT_TRUE(Alerts().empty());
}

}  // namespace text_validation_test
