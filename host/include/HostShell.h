#pragma once
// The application shell's own menus and action components.
//
// InstallFileMenu registers the host's File and Edit menus with the action
// and menu managers ("Main:File:Open...", "Save", "Save As...", "Close",
// "Quit"; "Main:Edit:Copy", "Paste", "Delete"; "Main:Layout:Add Page"), the
// host's output actions under File ("Output", "Output and Close",
// "High-Resolution Output", a "PDF Export Presets" sub-menu of the
// workspace's styles), "Main:View:High-Quality Display" and, in the
// companion editor's mode, its story check-out and check-in under File, so that the application
// window shows them and the scripted user chooses from them like any
// plug-in's menu. Open and Save As ask the file chooser for a path; Close
// closes the front document through the close command as a person's close
// (asking about unsaved changes, HostCommands::CloseDocument); Quit takes the
// quit road (HostCommands::Quit); Copy and Paste go through the clipboard
// (HostClipboard.h); Delete deletes the selected page items through the
// delete command; Add Page adds a page to the front layout through the
// add-page command (HostCommands::AddPage).
//
// The host's action components of the classes below carry out host actions
// a plug-in passes back to the host: a plug-in creates one for one call
// (CreateObject with IID_IACTIONCOMPONENT) and calls its DoAction.
#include <functional>
#include <string>
#include <vector>

#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"
#include "PMString.h"
#include "WidgetIDs.h"

constexpr ClassID kHostFileActionComponentBoss{0x0D40};
constexpr ActionID kHostOpenActionID = 0x0D41;
constexpr ActionID kHostSaveActionID = 0x0D42;
constexpr ActionID kHostSaveAsActionID = 0x0D43;
constexpr ActionID kHostCloseActionID = 0x0D44;
constexpr ActionID kHostQuitActionID = 0x0D45;
constexpr ActionID kHostCopyActionID = 0x0D46;
constexpr ActionID kHostPasteActionID = 0x0D47;
constexpr ActionID kHostDeleteActionID = 0x0D48;
// "Main:Layout:Add Page": a page after the front layout's last one
// (HostCommands::AddPage).
constexpr ActionID kHostAddPageActionID = 0x0D4B;
// "Main:View:Frame Edges": shows or hides the front layout's frame edges
// (HostLayoutView::ShowFrameEdges); checked while they show.
constexpr ActionID kHostFrameEdgesActionID = 0x0D4C;

// Host action components.
constexpr ClassID kHostInCopyActionComponentBoss{0x18F01};   // story check-out, check-in, cancel
constexpr ClassID kHostOutputAndCloseActionComponentBoss{0x20B01};
constexpr ClassID kHostOutputActionComponentBoss{0x13210};   // high-resolution output, display quality
constexpr ClassID kHostPackageActionComponentBoss{0x1BB0A};
constexpr ClassID kHostPDFStyleActionComponentBoss{0x259A};  // export with a PDF style
constexpr ActionID kHostInCopyCheckOutActionID = 0x18F05;
constexpr ActionID kHostInCopyCheckInActionID = 0x18F04;
constexpr ActionID kHostInCopyCheckInAltActionID = 0x18F07;
constexpr ActionID kHostInCopyCancelCheckOutActionID = 0x18F03;
constexpr ActionID kHostInCopyCancelCheckOutAltActionID = 0x18F06;

namespace HostShell {
// The host's own actions that its menus offer besides File, Edit and Layout
// (InstallFileMenu): the story workflow of the companion editor (its mode
// only: HostSession::Application::kTextEditor), output, display quality and
// export with each of the workspace's PDF styles. A plug-in may take any of
// them over through an action filter (IActionFilter.h) and pass it back to
// the component of the class named here.
constexpr ActionID kInCopyCheckInAllActionID = 0x18F0C;    // kHostInCopyActionComponentBoss
constexpr ActionID kOutputAndCloseActionID = 0x9C02;       // kHostOutputAndCloseActionComponentBoss
constexpr ActionID kHighResOutputActionID = 0x13202;       // kHostOutputActionComponentBoss
constexpr ActionID kHighQualityDisplayActionID = 0x13208;  // kHostOutputActionComponentBoss
constexpr ActionID kOutputActionID = 0x1BB03;              // kHostPackageActionComponentBoss
// The n-th style of the workspace's list exports with action first + n.
constexpr ActionID kPDFExportStyleFirstActionID = 0x2504;  // kHostPDFStyleActionComponentBoss
constexpr ActionID kPDFExportStyleLastActionID = 0x25DC;
}  // namespace HostShell

// The workspace's PDF export styles (on the session's workspace).
class IPDFExportStyleList : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x2513 };
  virtual int32 GetNumStyles() const = 0;
  virtual PMString GetNthStyleName(int32 n) const = 0;
  // The n-th style's UID in the workspace; kInvalidUID out of range.
  virtual UID GetNthStyleUID(int32 n) const = 0;
  // Adds a style at the end; its UID.
  virtual UID AddStyle(const PMString& name) = 0;
};

// On the PDF-style action component: which style an action exports with.
class IActionToStyleMap : public IPMUnknown {
 public:
  enum { kDefaultIID = 0xD209 };
  virtual void SetStyle(ActionID action, UID style) = 0;
  // kInvalidUID for an action with no style.
  virtual UID GetStyle(ActionID action) const = 0;
};

namespace HostShell {
void InstallFileMenu();

// Saves the document as File > Save does: over its file, or, for a document
// without a file or a read-only one, as a new file the file chooser names.
// kFalse when it was not saved (the chooser cancelled, or the write failed:
// the person is told).
bool16 SaveDocument(const UIDRef& doc);
// Before a person's close of a modified document: asks Save / Don't Save /
// Cancel (an alert with those buttons, in that order, Save the default).
// kTrue when the close may go on (saved, or the changes are to be dropped);
// kFalse on Cancel or a save that did not happen. An unmodified document
// is not asked about (kTrue).
enum : int32 { kSaveChangesSave = 0, kSaveChangesDontSave = 1, kSaveChangesCancel = 2 };
bool16 AskToSaveChanges(const UIDRef& doc);

// Who picks a file for Open (`save` false) and Save As (`save` true):
// answers the path, or "" when the person cancelled. The application window
// sets a file dialog; tests and scripts queue answers.
using FileChooser = std::function<std::string(bool save)>;
void SetFileChooser(FileChooser chooser);
// Answers the next question of the chooser in place of whoever is set.
void QueueChosenFile(const std::string& path);

// Host actions that this host can only record (output, display quality,
// PDF export), in the order performed.
struct PerformedAction {
  ClassID component;
  ActionID action;
  PMString document;  // the front document's name
  UID style;          // a PDF export's style (IActionToStyleMap), else kInvalidUID
};
std::vector<PerformedAction> GetPerformedActions();
void ClearPerformedActions();
}  // namespace HostShell
