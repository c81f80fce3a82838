#pragma once
// Helpers of the UI tests: a host session with the UI's string table, and the
// model log the UI's entries end up in.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostUIUser.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "ModelTestSupport.h"
#include "WidgetIDs.h"

class IControlView;
class IJobsPanelController;
class IPanelMgr;
class IQZJobsModel;
class IQZUtils;
class PMString;
namespace qzserver {
class JobStore;
}

namespace qzuitest {

// The UI plug-in's strings, for the case that registers them (each case
// begins with the string tables the program started with).
void RegisterUIStrings();
// The model plug-in's strings too, as the host has them once both plug-ins
// are loaded: for cases that show what a person reads (the column titles a
// picture of a panel shows). Only that case has them: the next one reads
// the model's keys again.
void RegisterModelStrings();

// A session with its own documents folder, the UI's strings and the virtual
// clock.
class UISessionTest : public qztest::SessionTest {
 protected:
  UISessionTest();
  // The lines of the model's log in this test's documents folder.
  std::vector<std::string> ModelLogLines() const;
};

// The frontmost dialog's panel, a widget in it by ID (nullptr when there
// is none), and a text widget's text ("(no widget)" when there is none) in
// `where` or the frontmost dialog.
IControlView* FrontPanel();
IControlView* Find(WidgetID id);
std::string TextOf(WidgetID id, IControlView* where = nullptr);
// The text a message dialog showed, from its record.
std::string MessageOf(const HostUIUser::DialogRecord& record);
// The user logs in through the login dialog as a person does: name, OK,
// password, OK.
void LogInThroughTheLoginDialog(const char* user = "demo", const char* password = "demo");
// A job-list reply of the server listing the stored jobs named, in order,
// for a jobs panel's model to be made from.
PMString JobListReply(const qzserver::JobStore& store, std::initializer_list<const char*> ids);

// The host started after a login, the saved filters loaded and the jobs
// filter panel `panelID` the default panel, as a user finds the palette:
// where the jobs-panel road tests start. The pointers stay valid while the
// host runs.
struct StartedFilterPanel {
  InterfacePtr<IPanelMgr> panels;
  IControlView* panel = nullptr;
  InterfacePtr<IJobsPanelController> controller;
  InterfacePtr<IQZJobsModel> model;
};
::testing::AssertionResult StartWithFilterPanel(IQZUtils* utils, WidgetID panelID, StartedFilterPanel& started);

}  // namespace qzuitest

// --- pictures of parts of panels and dialogs (scripts/screens) ---
namespace qzuitest {
// With QZ_SCREENS_DIR set (scripts/screens runs the test so), writes a
// picture of one part of a shown panel or dialog (a row, a cell, a field)
// as it shows now, holding what the test put in it, beside the other
// pictures as "1AA100-<rsrcID>-<what>.png"; nothing without it. Fails the
// test when the part cannot be pictured.
void PicturePart(IControlView* part, int32 rsrcID, const std::string& what);
}  // namespace qzuitest
