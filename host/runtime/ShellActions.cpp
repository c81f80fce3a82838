// The host's File menu and its own action components (HostShell.h).
#include "HostShell.h"

#include "HostUndo.h"

#include <cstdio>
#include <deque>
#include <map>
#include <utility>

#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostClipboard.h"
#include "HostCommands.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "HostSession.h"
#include "HostTools.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IInCopyWorkflowUtils.h"
#include "IPageItem.h"
#include "ISession.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "UtilsBoss.h"

namespace {

struct ShellActionsState {
  HostShell::FileChooser chooser;
  // Answers prepared in advance for ChooseFile, used up in the order they were added.
  std::deque<std::string> queued;
  // The output and export actions that were asked for, oldest first, until they are cleared.
  std::vector<HostShell::PerformedAction> performed;
};
// Never destroyed, like the selection map, so it outlives static destruction.
ShellActionsState& ActionsState() {
  static auto* state = new ShellActionsState;
  return *state;
}

// A queued path goes before the chooser and answers whichever question comes next, opening or
// saving; save reaches only the chooser. The callers take an empty answer as a cancel, so queueing
// an empty string plays one.
std::string ChooseFile(bool save) {
  ShellActionsState& s = ActionsState();
  if (!s.queued.empty()) {
    std::string path = std::move(s.queued.front());
    s.queued.pop_front();
    return path;
  }
  // With neither a queued path nor a chooser the question counts as cancelled.
  return s.chooser ? s.chooser(save) : std::string();
}

UIDRef ShellActionsFrontDoc() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  return docs ? docs->GetFrontDoc() : kInvalidUIDRef;
}

// Empty when no document is open, so an action recorded without one has an empty name.
PMString FrontName() {
  InterfacePtr<IDocument> doc = InstantiateInterface<IDocument>(ShellActionsFrontDoc());
  return doc ? doc->GetName() : PMString();
}

void Tell(const std::string& message) { CAlert::ErrorAlert(PMString(message)); }

// Asks where and saves there; false when the person cancelled or the write
// failed (told).
bool ShellActionsSaveAs(const UIDRef& doc) {
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
  if (!files) return false;
  const std::string path = ChooseFile(true);
  // A cancel is the person's own choice, so it ends without a message.
  if (path.empty()) return false;
  if (files->SaveAs(doc, IDFile(path), 2) == kSuccess) return true;
  Tell("The document could not be saved as " + path + ".");
  return false;
}

// Marks the text as final, so that it is shown as written and not looked up in the string tables.
PMString ShellActionsUntranslated(const char* text) {
  PMString shown(text);
  shown.SetTranslatable(kFalse);
  return shown;
}

// Carries out the File and Edit menu's actions and those for pages and frame edges, on the front
// document.
class FileActions : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  // Gives each action a first answer from whether a document is open; the tests after it overwrite
  // that answer for the actions with a condition of their own.
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    const bool hasDoc = ShellActionsFrontDoc().GetDataBase() != nullptr;
    for (int32 i = 0; i < list->Length(); ++i) {
      const ActionID id = list->GetNthAction(i);
      bool enabled = id == kHostOpenActionID || id == kHostQuitActionID || hasDoc;
      // Only page items count. Selecting text empties the item list, so both actions are disabled
      // during a text selection.
      if (id == kHostCopyActionID || id == kHostDeleteActionID)
        enabled = HostSelection::GetSelectedItems().Length() > 0;
      if (id == kHostUndoActionID || id == kHostRedoActionID) {
        const IDataBase* db = ShellActionsFrontDoc().GetDataBase();
        // The history alone decides here, whatever was answered above.
        enabled = id == kHostUndoActionID ? HostUndo::CanUndo(db) : HostUndo::CanRedo(db);
      }
      if (id == kHostFrameEdgesActionID && hasDoc && HostLayoutView::AreFrameEdgesShown(ShellActionsFrontDoc())) {
        // The check mark needs both flags. The continue keeps the last line of the loop from
        // overwriting them with plain enabled.
        list->SetNthActionState(i, IActionStateList::kEnabledAction | IActionStateList::kSelectedAction);
        continue;
      }
      if (id == kHostPasteActionID) {
        InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(),
                                                     PMIID(IClipboardController::kDefaultIID));
        // Needs a document to paste into as well as something on the clipboard that can be pasted.
        enabled = hasDoc && clipboard && clipboard->CanPaste();
      }
      list->SetNthActionState(i, enabled ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected);
    }
  }
  // The branches that work on a document test for one themselves instead of relying on the states
  // above. An action whose condition fails falls through the whole chain and does nothing.
  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
    InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
    const UIDRef front = ShellActionsFrontDoc();
    if (actionID == kHostOpenActionID) {
      // Asked before anything else, so a queued path is used up even if the open command turns out
      // to be unavailable.
      const std::string path = ChooseFile(false);
      UIDRef doc;
      if (path.empty() || !commands) return;
      const ErrorCode result = commands->Open(&doc, IDFile(path), 2, IDocumentCommands::kOpenDefault,
                                              IDocumentCommands::kDontLock, kTrue, 0);
      if (result != kSuccess) Tell("The file " + path + " could not be opened as a document.");
    } else if (actionID == kHostSaveActionID && files && front.GetDataBase()) {
      // The result can be dropped, because SaveDocument has already told the person about a
      // failure.
      HostShell::SaveDocument(front);
    } else if (actionID == kHostSaveAsActionID && files && front.GetDataBase()) {
      ShellActionsSaveAs(front);
    } else if (actionID == kHostCloseActionID && front.GetDataBase()) {
      HostCommands::CloseDocument(front, HostCommands::kCloseAskingToSave);
    } else if (actionID == kHostQuitActionID) {
      HostCommands::Quit();
    } else if (actionID == kHostCopyActionID) {
      HostClipboard::Copy(HostSelection::GetSelectedItems());
    } else if (actionID == kHostPasteActionID) {
      // A read-only document takes nothing: the status line says why.
      if (!HostTools::RefuseEditOfReadOnly(front.GetDataBase())) HostClipboard::Paste();
    } else if (actionID == kHostUndoActionID || actionID == kHostRedoActionID) {
      if (front.GetDataBase())
        actionID == kHostUndoActionID ? HostUndo::Undo(front.GetDataBase()) : HostUndo::Redo(front.GetDataBase());
    } else if (actionID == kHostDeleteActionID) {
      const UIDList selected = HostSelection::GetSelectedItems();
      // For a read-only document the refusal has already been told, so nothing more is done.
      if (!HostTools::RefuseEditOfReadOnly(selected.GetDataBase())) HostCommands::DeletePageItems(selected);
    } else if (actionID == kHostAddPageActionID && front.GetDataBase()) {
      // Leaves before AddPage, so the person doesn't get a second message on top of the refusal.
      if (HostTools::RefuseEditOfReadOnly(front.GetDataBase())) return;
      if (HostCommands::AddPage(front) != kSuccess) Tell("No page could be added to the document.");
    } else if (actionID == kHostFrameEdgesActionID && front.GetDataBase()) {
      // Turns the present state around: shown edges are hidden, hidden ones shown.
      HostLayoutView::ShowFrameEdges(front, HostLayoutView::AreFrameEdgesShown(front) ? kFalse : kTrue);
    }
  }
};
CREATE_PMINTERFACE(FileActions, kShellFileActionsImpl)

UID ShellActionsStyleNamedBy(ActionID actionID);

// The host's own components for actions a plug-in passes back.
class HostActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  // Each action as the host can run it now: the story actions by the
  // selected stories' check-out state (all of them must allow it), the
  // output and export actions while a document is open.
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    // One class serves five bosses, and the boss it sits on decides what it does. On the story
    // boss the actions work on stories; on the other four they are recorded.
    const bool hasDoc = ShellActionsFrontDoc().GetDataBase() != nullptr;
    const bool stories = GetBossClass(this) == kHostInCopyActionComponentBoss;
    // Gathered once for the whole list of actions. The other bosses don't need it and get an empty
    // list.
    const UIDList selected = stories ? SelectedStories() : UIDList();
    InterfacePtr<IInCopyStoryState> state(stories ? UtilsBoss::Query<IInCopyStoryState>() : InterfacePtr<IInCopyStoryState>());
    // Takes the question as a pointer to a member function, so one loop serves both checking out
    // and checking in. No stories means false, since otherwise an empty selection would enable the
    // action. One story of three that refuses is enough to disable it.
    const auto all = [&](bool16 (IInCopyStoryState::*allows)(const UIDRef&) const) {
      if (!state || selected.Length() == 0) return false;
      for (int32 i = 0; i < selected.Length(); ++i)
        if (!((*state).*allows)(selected.GetRef(i))) return false;
      return true;
    };
    for (int32 i = 0; i < list->Length(); ++i) {
      const ActionID id = list->GetNthAction(i);
      bool enabled = hasDoc;
      // Story actions not named in these two tests keep the plain answer, enabled while a document
      // is open.
      if (stories && id == kHostInCopyCheckOutActionID) {
        enabled = all(&IInCopyStoryState::CanCheckOut);
      } else if (stories && (id == kHostInCopyCheckInActionID || id == kHostInCopyCheckInAltActionID ||
                             id == kHostInCopyCancelCheckOutActionID || id == kHostInCopyCancelCheckOutAltActionID)) {
        // Cancelling a check-out is allowed under the same condition as checking in.
        enabled = all(&IInCopyStoryState::CanCheckIn);
      }
      list->SetNthActionState(i, enabled ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected);
    }
  }
  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override {
    const ClassID cls = GetBossClass(this);
    if (cls != kHostInCopyActionComponentBoss) {
      // No printer, no output: what was asked is recorded.
      InterfacePtr<IActionToStyleMap> styles(this, PMIID(IActionToStyleMap::kDefaultIID));
      // Only the PDF style boss carries this map. For the other bosses the pointer is null and the
      // action is recorded without a style.
      UID style = styles ? styles->GetStyle(actionID) : kInvalidUID;
      // A mapping set with SetStyle wins; the action's name is looked up only when there is none.
      if (styles && style == kInvalidUID) style = ShellActionsStyleNamedBy(actionID);
      ActionsState().performed.push_back({cls, actionID, FrontName(), style});
      return;
    }
    const UIDList stories = SelectedStories();
    // The action may arrive without a selection, whatever state was shown, and then there is
    // nothing to work on.
    if (stories.Length() == 0) return;
    if (actionID == kHostInCopyCheckOutActionID) {
      HostCommands::CheckOutStories(stories);
    } else if (actionID == kHostInCopyCheckInActionID || actionID == kHostInCopyCheckInAltActionID) {
      HostCommands::CheckInStories(stories);
    } else if (actionID == kHostInCopyCancelCheckOutActionID || actionID == kHostInCopyCancelCheckOutAltActionID) {
      if (InterfacePtr<IInCopyWorkflowUtils> workflow = UtilsBoss::Query<IInCopyWorkflowUtils>())
        workflow->DoCancelCheckOut(stories, 0, 0, 0, 0);
    }
  }

 private:
  // The story of the text selection, else the stories of the selected
  // frames, else the story of the story document in front (the one the
  // text editor shows, which has no frames to select).
  static UIDList SelectedStories() {
    // The sources are tried in order and the first that fits is used alone, so a text selection
    // hides the frames and the document's own story.
    const UIDRef story = HostSelection::GetTextStory();
    if (story.GetDataBase()) return UIDList(story);
    const UIDRef front = ShellActionsFrontDoc();
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(front);
    InterfacePtr<IInCopyStoryList> own = InstantiateInterface<IInCopyStoryList>(front);
    // Answers the first story of the list only.
    if (document && document->IsStoryDocument() && own && own->GetUIDListLength() > 0)
      return UIDList(own->GetNthUIDRef(0));
    const UIDList items = HostSelection::GetSelectedItems();
    UIDList stories(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(items.GetRef(i));
      // An item that is no page item has no content. Content of another class than a story is
      // passed over as well.
      const UID content = item ? item->GetContentUID() : kInvalidUID;
      // Two frames can show the same story, for example when it runs on from one to the other. It
      // is listed once, so it is not checked in or out twice.
      if (content != kInvalidUID && items.GetDataBase()->GetClass(content) == kStoryBoss && !stories.Contains(content))
        stories.Append(content);
    }
    return stories;
  }
};
CREATE_PMINTERFACE(HostActionComponent, kHostActionComponentImpl)

// A PDF-style action the host's menu made exports with the style it is
// named after (its menu item), when nobody mapped it to another.
UID ShellActionsStyleNamedBy(ActionID actionID) {
  // Works because InstallFileMenu gives each preset action the name of its style. With several
  // styles of one name the first is taken, and no match gives kInvalidUID.
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IPDFExportStyleList> list(workspace.get(), PMIID(IPDFExportStyleList::kDefaultIID));
  if (!actions || !list) return kInvalidUID;
  const std::string name = actions->GetActionName(actionID).GetUTF8String();
  for (int32 i = 0; i < list->GetNumStyles(); ++i)
    if (list->GetNthStyleName(i).GetUTF8String() == name) return list->GetNthStyleUID(i);
  return kInvalidUID;
}

// Remembers which style an action exports with, for as long as its boss lives.
class ActionToStyleMap : public CPMUnknown<IActionToStyleMap> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetStyle(ActionID action, UID style) override { map_[action] = style; }
  // kInvalidUID means that nobody mapped the action, which sends DoAction to the lookup by name.
  UID GetStyle(ActionID action) const override {
    const auto found = map_.find(action);
    return found == map_.end() ? kInvalidUID : found->second;
  }

 private:
  std::map<ActionID, UID> map_;
};
CREATE_PMINTERFACE(ActionToStyleMap, kActionToStyleMapImpl)

// The host's own styles first, as a fresh workspace has them.
class PDFExportStyleList : public CPMUnknown<IPDFExportStyleList> {
 public:
  // Fills the first three places, so these styles get the UIDs 100, 101 and 102. The virtual call
  // resolves to this class's own AddStyle, as it does in any constructor.
  explicit PDFExportStyleList(IPMUnknown* boss) : CPMUnknown(boss) {
    for (const char* name : {"[High Quality Print]", "[Press Quality]", "[Smallest File Size]"}) AddStyle(PMString(name));
  }
  int32 GetNumStyles() const override { return static_cast<int32>(names_.size()); }
  PMString GetNthStyleName(int32 n) const override {
    // An index outside the list gives an empty name, not an error.
    return n >= 0 && n < GetNumStyles() ? names_[static_cast<size_t>(n)] : PMString();
  }
  // The UID is derived from the place in the list. It stays valid because styles are only added at
  // the end; removing or sorting them would make old UIDs point to other styles.
  UID GetNthStyleUID(int32 n) const override { return n >= 0 && n < GetNumStyles() ? UID(100 + n) : kInvalidUID; }
  // The count is read after the style was added, so the fourth style has index 3 and gets UID 103.
  // A name already in the list is added again with a UID of its own.
  UID AddStyle(const PMString& name) override {
    PMString kept(name);
    kept.SetTranslatable(kFalse);
    names_.push_back(kept);
    return UID(100 + GetNumStyles() - 1);
  }

 private:
  // The index is each style's identity, so the order must not change.
  std::vector<PMString> names_;
};
CREATE_PMINTERFACE(PDFExportStyleList, kPDFExportStyleListImpl)

const bool gShellActionBossesRegistered = [] {
  // Shared by the bosses that need nothing but the common component. The PDF style boss is written
  // out below because it carries the style map too. Like the selection's table, this one is
  // registered during static initialisation.
  const std::vector<BossInterfaceEntry> host{{IID_IACTIONCOMPONENT, kHostActionComponentImpl}};
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kHostFileActionComponentBoss, "kHostFileActionComponentBoss",
                   {{IID_IACTIONCOMPONENT, kShellFileActionsImpl}}},
                  {kHostInCopyActionComponentBoss, "kHostInCopyActionComponentBoss", host},
                  {kHostOutputAndCloseActionComponentBoss, "kHostOutputAndCloseActionComponentBoss", host},
                  {kHostOutputActionComponentBoss, "kHostOutputActionComponentBoss", host},
                  {kHostPackageActionComponentBoss, "kHostPackageActionComponentBoss", host},
                  {kHostPDFStyleActionComponentBoss, "kHostPDFStyleActionComponentBoss",
                   {{IID_IACTIONCOMPONENT, kHostActionComponentImpl},
                    {PMIID(IActionToStyleMap::kDefaultIID), kActionToStyleMapImpl}}},
                  {kWorkspaceBoss, "kWorkspaceBoss", {{PMIID(IPDFExportStyleList::kDefaultIID), kPDFExportStyleListImpl}}},
              });
  return true;
}();

}  // namespace

namespace HostShell {

// Answers true only if the document was really written. A cancelled file question and a failed
// write both give false, and only the failure is told.
bool16 SaveDocument(const UIDRef& doc) {
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
  IDataBase* db = doc.GetDataBase();
  if (!files || !db) return kFalse;
  // A document without a file, read-only or converted is saved as a new file.
  if (db->GetSysFile().GetPath().empty() || db->IsReadOnly()) return ShellActionsSaveAs(doc);
  if (files->Save(doc, 2) == kSuccess) return kTrue;
  Tell("The document could not be saved.");
  return kFalse;
}

// True means that the caller may go on, not that the document was saved: it is also the answer for
// an unmodified document and for Don't Save.
bool16 AskToSaveChanges(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  if (!db || !db->IsModified()) return kTrue;
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  const std::string name = document ? document->GetName().GetUTF8String() : std::string();
  const std::string message = "Do you want to save the changes made to the document \"" + name +
                              "\"?\n\nYour changes will be lost if you don't save them.";
  const int32 answer = HostAlerts::ShowAlert(
      ShellActionsUntranslated("Save Changes"), PMString(message.c_str(), PMString::kDontTranslateDuringCall), 0,
      {ShellActionsUntranslated("Save"), ShellActionsUntranslated("Don't Save"), ShellActionsUntranslated("Cancel")},
      kSaveChangesSave);
  if (answer == kSaveChangesDontSave) return kTrue;
  // Goes on only if the save succeeded. Cancelling the file question for an unnamed document
  // therefore counts as a cancel here too, and the changes are kept.
  if (answer == kSaveChangesSave) return SaveDocument(doc);
  // Cancel, and any answer other than the two above.
  return kFalse;
}

// Registers each action with the component that carries it out, then puts it in a menu by path and
// position. Smaller positions come first, and the fractions let later groups go between the whole
// numbers. It can run more than once in a run, as the branch for the text editor shows.
void InstallFileMenu() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!actions || !menus) return;
  const struct {
    ActionID id;
    const char* name;
    double position;
  } items[] = {{kHostOpenActionID, "Open...", 1.0},     {kHostSaveActionID, "Save", 2.0},
               {kHostSaveAsActionID, "Save As...", 3.0}, {kHostCloseActionID, "Close", 4.0},
               {kHostQuitActionID, "Quit", 6.0}};
  for (const auto& item : items) {
    PMString name(item.name);
    name.SetTranslatable(kFalse);
    // The action comes before its menu item, which refers to it by id.
    actions->AddAction(kHostFileActionComponentBoss, item.id, name, PMString("KBSCE File"));
    // The last part of the path is the item's label, giving for example "Main:File:Save".
    PMString path("Main:File:");
    path += name;
    menus->AddMenuItem(item.id, path, item.position);
  }
  // A dash as the last part makes a separator, with 0 as there is no action behind it. Position
  // 5.0 puts it between Close at 4.0 and Quit at 6.0.
  menus->AddMenuItem(0, PMString("Main:File:-"), 5.0);
  const struct {
    ActionID id;
    const char* name;
    double position;
  } edits[] = {{kHostUndoActionID, "Undo", 0.1},
               {kHostRedoActionID, "Redo", 0.2},
               {kHostCopyActionID, "Copy", 1.0},
               {kHostPasteActionID, "Paste", 2.0},
               {kHostDeleteActionID, "Delete", 3.0}};
  for (const auto& item : edits) {
    PMString name(item.name);
    name.SetTranslatable(kFalse);
    actions->AddAction(kHostFileActionComponentBoss, item.id, name, PMString("KBSCE Edit"));
    PMString path("Main:Edit:");
    path += name;
    menus->AddMenuItem(item.id, path, item.position);
  }
  // Separates Undo and Redo, at 0.1 and 0.2, from Copy at 1.0.
  menus->AddMenuItem(0, PMString("Main:Edit:-"), 0.5);
  // Decides below whether there is an Add Page item and whether the story actions appear.
  const bool textEditor = HostSession::GetApplication() == HostSession::Application::kTextEditor;
  {
    // The Layout menu is the page-layout application's: the text editor
    // edits stories, it adds no pages to a layout.
    if (!textEditor) {
      PMString name("Add Page");
      name.SetTranslatable(kFalse);
      actions->AddAction(kHostFileActionComponentBoss, kHostAddPageActionID, name, PMString("KBSCE Layout"));
      menus->AddMenuItem(kHostAddPageActionID, PMString("Main:Layout:Add Page"), 1.0);
    } else {
      // Nor from an earlier window of the layout application in this run.
      menus->RemoveActionMenuItems(kHostAddPageActionID);
      // The menu item goes first, then the action it refers to.
      actions->RemoveAction(kHostAddPageActionID);
    }
    PMString edges("Frame Edges");
    edges.SetTranslatable(kFalse);
    actions->AddAction(kHostFileActionComponentBoss, kHostFrameEdgesActionID, edges, PMString("KBSCE View"));
    menus->AddMenuItem(kHostFrameEdgesActionID, PMString("Main:View:Frame Edges"), 2.0);
  }
  // The host's own output, display and story actions, each carried out by
  // its component of the host (a plug-in's action filter may route it
  // through the plug-in first).
  const struct {
    ClassID component;
    ActionID id;
    const char* path;
    double position;
    bool textEditorOnly;
  } hostItems[] = {
      {kHostInCopyActionComponentBoss, kHostInCopyCheckOutActionID, "Main:File:Check Out", 4.2, true},
      // Checking in asks for the version's details in a dialog first.
      {kHostInCopyActionComponentBoss, kHostInCopyCheckInActionID, "Main:File:Check In...", 4.21, true},
      {kHostInCopyActionComponentBoss, kHostInCopyCancelCheckOutActionID, "Main:File:Cancel Check-Out", 4.22, true},
      {kHostInCopyActionComponentBoss, HostShell::kInCopyCheckInAllActionID, "Main:File:Check In All", 4.23, true},
      {kHostPackageActionComponentBoss, HostShell::kOutputActionID, "Main:File:Output", 4.4, false},
      {kHostOutputAndCloseActionComponentBoss, HostShell::kOutputAndCloseActionID, "Main:File:Output and Close", 4.41,
       false},
      {kHostOutputActionComponentBoss, HostShell::kHighResOutputActionID, "Main:File:High-Resolution Output", 4.42,
       false},
      {kHostOutputActionComponentBoss, HostShell::kHighQualityDisplayActionID, "Main:View:High-Quality Display", 1.0,
       false},
  };
  for (const auto& item : hostItems) {
    // Leaves the check-out and check-in items out of the layout application's File menu.
    if (item.textEditorOnly && !textEditor) continue;
    const std::string path(item.path);
    // The action is named after the part of the path behind the last colon, so "Main:File:Check
    // Out" gives "Check Out".
    actions->AddAction(item.component, item.id, ShellActionsUntranslated(path.substr(path.rfind(':') + 1).c_str()),
                       PMString("KBSCE File"));
    menus->AddMenuItem(item.id, PMString(item.path), item.position);
  }
  // Lies between Close at 4.0 and Check Out at 4.2, so it is needed only where the story actions
  // are shown.
  if (textEditor) menus->AddMenuItem(0, PMString("Main:File:-"), 4.1);
  // Comes after the last story action at 4.23 and before Output at 4.4. Without story actions it
  // separates Close from the output group.
  menus->AddMenuItem(0, PMString("Main:File:-"), 4.3);
  // Export with each of the workspace's PDF styles, named after it.
  ISession* session = GetExecutionContextSession();
  // Any step that fails here leaves styles null. The loop tests for that, so the menu just has no
  // presets.
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IPDFExportStyleList> styles(workspace.get(), PMIID(IPDFExportStyleList::kDefaultIID));
  const PMString presets("Main:File:PDF Export Presets:");
  for (int32 i = 0; styles && i < styles->GetNumStyles(); ++i) {
    // The ids run on from the first one in the order of the styles, so the third style gets the
    // first id plus 2.
    const ActionID id = HostShell::kPDFExportStyleFirstActionID + static_cast<ActionID>(i);
    // The range of ids is limited. Styles beyond its end get no menu item, since their ids would
    // lie outside the presets' range.
    if (id > HostShell::kPDFExportStyleLastActionID) break;
    // The submenu's own entry is added with the first style, so no empty submenu appears when
    // there are none. It follows High-Resolution Output at 4.42.
    if (i == 0) menus->AddMenuItem(0, presets, 4.43);
    PMString name = styles->GetNthStyleName(i);
    name.SetTranslatable(kFalse);
    // The name given here is what ShellActionsStyleNamedBy later compares with the style names, so
    // the two have to stay equal.
    actions->AddAction(kHostPDFStyleActionComponentBoss, id, name, PMString("KBSCE File"));
    PMString path(presets);
    path += name;
    // The presets keep the list's order, at 1.0, 2.0 and so on within their submenu.
    menus->AddMenuItem(id, path, i + 1.0);
  }
  if (InterfacePtr<IShortcutManager> shortcuts = QuerySessionInterface<IShortcutManager>()) {
    // The platform's standard keys for the File menu's commands.
    shortcuts->AddShortcut(kHostOpenActionID, 'O', IShortcutManager::kCommand, PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostSaveActionID, 'S', IShortcutManager::kCommand, PMString("DefaultContext"));
    // The same key as Save; the Shift modifier tells them apart, as it does for Undo and Redo
    // below.
    shortcuts->AddShortcut(kHostSaveAsActionID, 'S', IShortcutManager::kCommand | IShortcutManager::kShift,
                           PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostCloseActionID, 'W', IShortcutManager::kCommand, PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostQuitActionID, 'Q', IShortcutManager::kCommand, PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostCopyActionID, 'C', IShortcutManager::kCommand, PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostPasteActionID, 'V', IShortcutManager::kCommand, PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostUndoActionID, 'Z', IShortcutManager::kCommand, PMString("DefaultContext"));
    shortcuts->AddShortcut(kHostRedoActionID, 'Z', IShortcutManager::kCommand | IShortcutManager::kShift,
                           PMString("DefaultContext"));
  }
}

// Replaces any earlier chooser. An empty one makes each question that has no queued answer count
// as cancelled.
void SetFileChooser(FileChooser chooser) { ActionsState().chooser = std::move(chooser); }
void QueueChosenFile(const std::string& path) { ActionsState().queued.push_back(path); }
// Answers a copy, so actions performed later don't show up in it.
std::vector<PerformedAction> GetPerformedActions() { return ActionsState().performed; }
void ClearPerformedActions() { ActionsState().performed.clear(); }

}  // namespace HostShell

namespace HostRuntime {
// The chooser stays installed; only the queued answers and the record of actions are dropped.
void ResetShellActions() {
  ActionsState().queued.clear();
  ActionsState().performed.clear();
}
}  // namespace HostRuntime
