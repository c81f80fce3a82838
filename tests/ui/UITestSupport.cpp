/*
 * Gives UI cases what they need to drive the plug-in's dialogs and panels from a script. A session
 * case registers the UI strings and switches to the virtual clock as it is built; widget lookups
 * then start from the frontmost dialog or a given view. Logging in queues the user's turn before
 * the call that needs it, and starting the filter panel runs the main loop until the panel is
 * registered before asking for its view and interfaces.
 */
#include "UITestSupport.h"
#include <cstdio>
#include <cstdlib>
#include "IQZUtils.h"
#include "IPanelMgr.h"
#include "CJobsPanelUtils.h"
#include "MainLoop.h"
#include "IStartupShutdownService.h"

#include "JobStore.h"
#include "PMString.h"

#include "HostClock.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

// Declared by hand at global scope: inside qzuitest they would name other functions and the
// program would not link.
void RegisterQuzaraUIStrings();
void RegisterQuzaraModelStrings();

namespace qzuitest {

void RegisterUIStrings() { RegisterQuzaraUIStrings(); }

void RegisterModelStrings() { RegisterQuzaraModelStrings(); }

UISessionTest::UISessionTest() {
  RegisterUIStrings();
  HostClock::UseVirtualClock();
}

std::vector<std::string> UISessionTest::ModelLogLines() const {
  return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
}

IControlView* FrontPanel() {
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  return front ? front->GetDialogPanel() : nullptr;
}

IControlView* Find(WidgetID id) {
  InterfacePtr<IPanelControlData> panel(FrontPanel(), IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(id) : nullptr;
}

std::string TextOf(WidgetID id, IControlView* where) {
  // A missing panel, a missing widget and a widget without text data all end in the same "(no
  // widget)".
  InterfacePtr<IPanelControlData> panel(where ? where : FrontPanel(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(id) : nullptr, IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no widget)";
}

std::string MessageOf(const HostUIUser::DialogRecord& record) {
  const size_t quote = record.dumpWhenOpened.find('"');
  if (quote == std::string::npos) return "";
  // For a dump of text "Saved" the quotes stand at 5 and 11, so 11 - 5 - 1 = 5 characters are
  // taken. Without a closing quote the count is huge and substr stops at the end of the dump.
  return record.dumpWhenOpened.substr(quote + 1, record.dumpWhenOpened.find('"', quote + 1) - quote - 1);
}

void LogInThroughTheLoginDialog(const char* user, const char* password) {
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUILoginDialogRsrcID;
  const std::string name(user), secret(password);
  // The closure holds copies, so it does not lean on the caller's pointers. A failed ASSERT
  // returns from this closure only, skipping its later steps.
  turn.actions = [name, secret] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString(name.c_str())));
    ASSERT_TRUE(HostUIUser::PressOK());
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, PMString(secret.c_str())));
    ASSERT_TRUE(HostUIUser::PressOK());
  };
  HostUIUser::QueueTurn(turn);
  QZUIUtils::ProcessLogin();
}

PMString JobListReply(const qzserver::JobStore& store, std::initializer_list<const char*> ids) {
  std::string list;
  // Each ID has to be in the store, since the result of Get is dereferenced at once.
  for (const char* id : ids) list += qzserver::JobStore::JobXml(*store.Get(id));
  return PMString("<ServerResponse><success>true</success><resultList>" + list + "</resultList></ServerResponse>");
}

}  // namespace qzuitest

namespace qzuitest {

::testing::AssertionResult StartWithFilterPanel(IQZUtils* utils, WidgetID panelID, StartedFilterPanel& started) {
  HostStartup::Startup();
  // A failure from here on leaves `started` partly filled, so callers check the result before they
  // use its pointers.
  started.panels = InterfacePtr<IPanelMgr>(QueryPanelMgr());
  if (!started.panels) return ::testing::AssertionFailure() << "the host has no panel manager";
  IPanelMgr* panels = started.panels.get();
  if (!HostMainLoop::RunUntil([panels, panelID] { return panels->IsPanelRegistered(panelID) != kFalse; }, 5000))
    return ::testing::AssertionFailure() << "start-up made no jobs filter panel";
  QZUIUtils::PostLoginProcess();
  utils->LoadFilters();
  CJobsPanelUtils::SetDefaultPanel();
  started.panel = CJobsPanelUtils::GetJobsPanelView(panelID);
  if (!started.panel) return ::testing::AssertionFailure() << "no view of the filter panel";
  started.controller = InterfacePtr<IJobsPanelController>(started.panel, IID_IJOBSPANELCONTROLLER);
  started.model = InterfacePtr<IQZJobsModel>(started.panel, IID_IQZJOBSMODEL);
  if (!started.controller || !started.model) return ::testing::AssertionFailure() << "the panel has no controller or model";
  return ::testing::AssertionSuccess();
}

}  // namespace qzuitest

// --- pictures of parts of panels and dialogs (scripts/screens) ---
namespace qzuitest {

void PicturePart(IControlView* part, int32 rsrcID, const std::string& what) {
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  if (!screens) return;
  // Checked after the variable, so a run without QZ_SCREENS_DIR passes even with a null part.
  ASSERT_TRUE(part) << "no part to picture for view " << rsrcID;
  char name[64];
  // Plug-in ID in upper-case hex, resource ID in decimal: 500 gives "/1AA100-500-".
  std::snprintf(name, sizeof name, "/%X-%d-", static_cast<unsigned>(kQZUIPluginID), static_cast<int>(rsrcID));
  const std::string png = std::string(screens) + name + what + ".png";
  EXPECT_TRUE(HostUIUser::ScreenshotPart(part, png)) << png;
}

}  // namespace qzuitest
