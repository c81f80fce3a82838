// The host's JavaScript engine (duktape). Each run gets a fresh heap (or, on
// a kept engine, a fresh global environment on a kept heap: see KeptEngine); the
// object model is a small script (kPrelude) over native calls on the host's
// documents, which name a document by a handle valid for the run and its
// objects by UID.
//
// Duktape throws by longjmp, which would skip C++ destructors: a native call
// does its work in a function of its own that answers false with the error's
// text in the run state, and the wrapper (Call) raises the error once that
// function has returned. While a native call runs, the heap does not refuse
// memory for the time limit, so its pushes do not throw either.
//
// The time limit. The script's own code runs on a thread of its own (the
// script thread) while the caller's thread waits, and every native call is
// handed back to the caller's thread, which runs it while the script thread
// waits: host code only ever runs on the thread that asked for the script,
// and never alongside it. At the limit the caller stops waiting and answers
// the time-limit error; the script thread is never stopped from outside (no
// thread can be stopped safely in the middle of the engine). It stops
// itself: the engine is built with its execution-timeout hook, which answers
// true once the run is past its deadline, and the engine then throws its
// time-out error at the next instruction and again at every instruction
// after, so a script that catches it cannot run on. A native call past the
// deadline throws the time-limit error made when the heap was made, and
// never reaches the host. The error unwinds out of the script, the heap is
// torn down and the thread ends, a moment after the caller answered; the
// heap keeps serving memory meanwhile, since throwing the engine's error
// needs some. What the hook cannot reach is one call of the engine's own
// built-ins running long without a script instruction: the thread then ends
// when that call returns.
#include <duktape.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DocumentsInternal.h"
#include "HostScriptProvider.h"
#include "HostLayout.h"
#include "HostWordsFlow.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IStory.h"
#include "MainLoop.h"
#include "ScriptEngine.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTimeLimitText = "the script ran past its time limit";
// Where the pre-made time-limit error waits in the global stash.
constexpr duk_uarridx_t kTimeLimitErrorSlot = 0;

// One run, shared by the caller's thread and the script thread. The fields
// below the handover are guarded by `mutex`; the others are written before
// the script thread starts, or by the thread whose turn it is.
struct RunState {
  Clock::time_point deadline;
  std::atomic<bool> expired{false};
  const HostScripts::Output* output = nullptr;
  std::vector<IDataBase*> docs;  // handle -> document, for this run
  std::vector<IScript*> proxies;  // index -> a plug-in's object the script holds, for this run
  char error[512] = {0};         // the text of an error a native call raises
  // The plug-ins' methods and properties as this run's object model has
  // them: a member's function carries its index here (its magic value).
  struct PluginMember {
    ScriptID id;
    std::string name;
    std::vector<std::string> types;  // the objects that carry it
  };
  std::vector<PluginMember> pluginMethods, pluginProperties;

  // The handover between the script thread and the caller's thread.
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> request;  // work for the caller's thread
  bool requestDone = false;
  bool finished = false;   // the script thread is done with the heap
  bool abandoned = false;  // the caller answered and left: no more host work
  HostScripts::Result result;
  // The script's file as the engine names it, and the line of it the last
  // thrown value came from (0: not known).
  std::string fileName;
  int32 thrownLine = 0;
  // On a kept engine (KeptEngine): the run ended the engine. Written before
  // `finished` is.
  bool keptEnded = false;
};

bool Expired(RunState* state) {
  if (!state->expired.load() && Clock::now() > state->deadline) state->expired = true;
  return state->expired.load();
}

// A heap's user data: the run it serves. A heap made for one run points at
// that run for its whole life; a kept heap (see KeptEngine) at each run in
// turn, and at none between them.
struct HeapUser {
  std::atomic<RunState*> run{nullptr};
};

}  // namespace

// The engine's execution-timeout check (see duk_config.h.in), on the script
// thread every so many instructions: true from the deadline on, for good.
extern "C" duk_bool_t QZScriptPastDeadline(void* udata) {
  RunState* state = udata ? static_cast<HeapUser*>(udata)->run.load() : nullptr;
  return state && Expired(state) ? 1 : 0;
}

namespace {

void* Alloc(void*, duk_size_t size) { return std::malloc(size); }
void* Realloc(void*, void* ptr, duk_size_t size) { return std::realloc(ptr, size); }
void Free(void*, void* ptr) { std::free(ptr); }
void Fatal(void*, const char* msg) {
  std::fprintf(stderr, "script engine: fatal error: %s\n", msg ? msg : "");
  std::abort();
}

RunState* State(duk_context* ctx) {
  duk_memory_functions funcs;
  duk_get_memory_functions(ctx, &funcs);
  return funcs.udata ? static_cast<HeapUser*>(funcs.udata)->run.load() : nullptr;
}

[[noreturn]] void Raise(duk_context* ctx, const char* text) {
  (void)duk_error(ctx, DUK_ERR_ERROR, "%s", text);
  std::abort();  // not reached: duk_error does not return
}

// Throws the error made with the heap: the value stack of a native call has
// room reserved for these pushes, so nothing is allocated.
[[noreturn]] void RaiseTimeLimit(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_index(ctx, -1, kTimeLimitErrorSlot);
  (void)duk_throw(ctx);
  std::abort();  // not reached
}

// Runs `work` on the caller's thread and waits for it there; false, without
// running it, once the caller has left. On the script thread.
bool OnCallersThread(RunState* state, const std::function<void()>& work) {
  std::unique_lock<std::mutex> lock(state->mutex);
  if (state->abandoned) return false;
  state->request = work;
  state->requestDone = false;
  state->changed.notify_all();
  state->changed.wait(lock, [state] { return state->requestDone; });
  return true;
}

// The value at `idx` as plain data, read on the script thread: an object's
// getters, toJSON or toString are script code, and script code runs only on
// the script thread, under the time limit. The host reads names, numbers and
// the prelude's plain records, which come through whole.
void MakePlain(duk_context* ctx, duk_idx_t idx) {
  idx = duk_normalize_index(ctx, idx);
  if (!duk_is_object(ctx, idx) || duk_is_function(ctx, idx)) return;
  duk_dup(ctx, idx);
  duk_json_encode(ctx, -1);
  if (duk_is_string(ctx, -1)) {
    duk_json_decode(ctx, -1);
  } else {
    duk_pop(ctx);
    duk_push_undefined(ctx);
  }
  duk_replace(ctx, idx);
}

// A native call's arguments as plain data.
void PlainArguments(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  for (duk_idx_t i = 0; i < count; ++i) MakePlain(ctx, i);
}

using NativeFn = bool (*)(duk_context* ctx, RunState* state);

// Every native call goes through here, on the script thread: past the
// deadline the script stops; otherwise `F` runs on the caller's thread and
// pushes its one result and answers true, or answers false with the error's
// text set.
template <NativeFn F>
duk_ret_t Call(duk_context* ctx) {
  RunState* state = State(ctx);
  // No run: a kept heap's leftover being collected between runs.
  if (!state || Expired(state)) RaiseTimeLimit(ctx);
  PlainArguments(ctx);
  bool ok = false;
  const bool ran = OnCallersThread(state, [&] {
    state->error[0] = 0;
    ok = F(ctx, state);
  });
  if (!ran) RaiseTimeLimit(ctx);
  if (!ok) Raise(ctx, state->error[0] ? state->error : "the host call failed");
  return 1;
}

void SetError(RunState* state, const char* text) { std::snprintf(state->error, sizeof state->error, "%s", text); }

bool IsOpen(IDataBase* db) {
  InterfacePtr<IDocumentList> list = QueryDocumentList();
  if (!list) return false;
  for (int32 i = 0; i < list->GetDocCount(); ++i)
    if (list->GetNthDoc(i).GetDataBase() == db) return true;
  return false;
}

int32 HandleOf(RunState* state, IDataBase* db) {
  const auto it = std::find(state->docs.begin(), state->docs.end(), db);
  if (it != state->docs.end()) return static_cast<int32>(it - state->docs.begin());
  state->docs.push_back(db);
  return static_cast<int32>(state->docs.size() - 1);
}

// The open document of a handle argument; nullptr with the error set.
HostDocs::DataBase* DocArg(duk_context* ctx, RunState* state, duk_idx_t idx) {
  const duk_int_t h = duk_get_int(ctx, idx);
  if (h < 0 || static_cast<size_t>(h) >= state->docs.size() || !IsOpen(state->docs[h])) {
    SetError(state, "Object is invalid: the document is not open");
    return nullptr;
  }
  return dynamic_cast<HostDocs::DataBase*>(state->docs[h]);
}

UID UIDArg(duk_context* ctx, duk_idx_t idx) { return UID(static_cast<int32>(duk_get_int(ctx, idx))); }

void PushUIDs(duk_context* ctx, const std::vector<int32>& uids) {
  const duk_idx_t arr = duk_push_array(ctx);
  for (size_t i = 0; i < uids.size(); ++i) {
    duk_push_int(ctx, uids[i]);
    duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(i));
  }
}

void PutString(duk_context* ctx, const char* key, const std::string& value) {
  duk_push_lstring(ctx, value.data(), value.size());
  duk_put_prop_string(ctx, -2, key);
}

std::string StringArg(duk_context* ctx, duk_idx_t idx) {
  duk_size_t len = 0;
  const char* s = duk_safe_to_lstring(ctx, idx, &len);
  return std::string(s, len);
}

// --- natives ---------------------------------------------------------------

bool NDocs(duk_context* ctx, RunState* state) {
  std::vector<int32> handles;
  int32 front = -1;
  {
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    if (list) {
      for (int32 i = 0; i < list->GetDocCount(); ++i) handles.push_back(HandleOf(state, list->GetNthDoc(i).GetDataBase()));
      IDataBase* active = HostScripting::ActiveDocumentOverride();
      if (active && IsOpen(active))
        front = HandleOf(state, active);
      else if (IDataBase* db = list->GetFrontDoc().GetDataBase())
        front = HandleOf(state, db);
    }
  }
  PushUIDs(ctx, handles);
  duk_push_int(ctx, front);
  duk_put_prop_string(ctx, -2, "front");
  return true;
}

bool NDocName(duk_context* ctx, RunState* state) {
  std::string name;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    InterfacePtr<IDocument> doc = InstantiateInterface<IDocument>(UIDRef(db, db->GetRootUID()));
    if (doc) name = doc->GetName().GetUTF8String();
  }
  if (state->error[0]) return false;
  duk_push_lstring(ctx, name.data(), name.size());
  return true;
}

bool NPages(duk_context* ctx, RunState* state) {
  std::vector<int32> pages;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID()));
    for (int32 i = 0; list && i < list->GetPageCount(); ++i) pages.push_back(list->GetNthPageUID(i).Get());
  }
  if (state->error[0]) return false;
  PushUIDs(ctx, pages);
  return true;
}

// (doc, page UID or 0): the page items on the page, or all of the document's.
bool NItems(duk_context* ctx, RunState* state) {
  std::vector<int32> items;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    const UID page = UIDArg(ctx, 1);
    for (UID uid : db->UIDsOfClass(kPageItemBoss)) {
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, uid));
      if (item && (page == kInvalidUID || item->GetPageUID() == page)) items.push_back(uid.Get());
    }
  }
  if (state->error[0]) return false;
  PushUIDs(ctx, items);
  return true;
}

// (doc, UID): {page, layer, bounds: [top, left, bottom, right], content, text}.
bool NItem(duk_context* ctx, RunState* state) {
  int32 page = 0, content = 0;
  bool text = false;
  std::string layer;
  double bounds[4] = {0, 0, 0, 0};
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    const UID uid = UIDArg(ctx, 1);
    InterfacePtr<IPageItem> item =
        db->GetClass(uid) == kPageItemBoss ? InstantiateInterface<IPageItem>(UIDRef(db, uid)) : InterfacePtr<IPageItem>();
    InterfacePtr<IGeometry> geometry = item ? InstantiateInterface<IGeometry>(UIDRef(db, uid)) : InterfacePtr<IGeometry>();
    if (!item || !geometry) {
      SetError(state, "Object is invalid: the page item no longer exists");
    } else {
      page = item->GetPageUID().Get();
      content = item->GetContentUID().Get();
      text = content != 0 && db->GetClass(item->GetContentUID()) == kStoryBoss;
      layer = item->GetLayerName().GetUTF8String();
      const PMRect r = geometry->GetStrokeBoundingBox();
      bounds[0] = r.Top().GetValue();
      bounds[1] = r.Left().GetValue();
      bounds[2] = r.Bottom().GetValue();
      bounds[3] = r.Right().GetValue();
    }
  }
  if (state->error[0]) return false;
  duk_push_object(ctx);
  duk_push_int(ctx, page);
  duk_put_prop_string(ctx, -2, "page");
  duk_push_int(ctx, content);
  duk_put_prop_string(ctx, -2, "content");
  duk_push_boolean(ctx, text);
  duk_put_prop_string(ctx, -2, "text");
  PutString(ctx, "layer", layer);
  const duk_idx_t arr = duk_push_array(ctx);
  for (int i = 0; i < 4; ++i) {
    duk_push_number(ctx, bounds[i]);
    duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(i));
  }
  duk_put_prop_string(ctx, -2, "bounds");
  return true;
}

// (doc): the layer names: the default layer, then those of the page items.
bool NLayers(duk_context* ctx, RunState* state) {
  std::vector<std::string> names{"Layer 1"};
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    for (UID uid : db->UIDsOfClass(kPageItemBoss)) {
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, uid));
      const std::string name = item ? item->GetLayerName().GetUTF8String() : std::string();
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  if (state->error[0]) return false;
  const duk_idx_t arr = duk_push_array(ctx);
  for (size_t i = 0; i < names.size(); ++i) {
    duk_push_lstring(ctx, names[i].data(), names[i].size());
    duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(i));
  }
  return true;
}

bool NLinks(duk_context* ctx, RunState* state) {
  std::vector<int32> links;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    for (int32 i = 0; manager && i < manager->GetLinkCount(); ++i) links.push_back(manager->GetNthLinkUID(i).Get());
  }
  if (state->error[0]) return false;
  PushUIDs(ctx, links);
  return true;
}

// (doc, UID): {object, path, story, edited}; null when the UID is no link.
bool NLink(duk_context* ctx, RunState* state) {
  bool found = false, story = false, edited = false;
  int32 object = 0;
  std::string path;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    const UID uid = UIDArg(ctx, 1);
    const ClassID cls = db->IsValidUID(uid) ? db->GetClass(uid) : ClassID();
    InterfacePtr<ILink> link = cls == kPlacedFileLinkBoss || cls == kPlacedStoryLinkBoss
                                   ? InstantiateInterface<ILink>(UIDRef(db, uid))
                                   : InterfacePtr<ILink>();
    if (link) {
      found = true;
      story = cls == kPlacedStoryLinkBoss;
      object = link->GetObject().Get();
      path = link->GetResourcePath().GetUTF8String();
      // A story link is edited while its story holds edits not saved back.
      InterfacePtr<IStoryState> storyState =
          story ? InstantiateInterface<IStoryState>(UIDRef(db, link->GetObject())) : InterfacePtr<IStoryState>();
      edited = storyState && !storyState->IsUpToDate(kTrue);
    }
  }
  if (state->error[0]) return false;
  if (!found) {
    duk_push_null(ctx);
    return true;
  }
  duk_push_object(ctx);
  duk_push_int(ctx, object);
  duk_put_prop_string(ctx, -2, "object");
  duk_push_boolean(ctx, story);
  duk_put_prop_string(ctx, -2, "story");
  duk_push_boolean(ctx, edited);
  duk_put_prop_string(ctx, -2, "edited");
  PutString(ctx, "path", path);
  return true;
}

// (doc, story UID): {text, frames}.
bool NStory(duk_context* ctx, RunState* state) {
  std::string text;
  std::vector<int32> frames;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    const UID uid = UIDArg(ctx, 1);
    InterfacePtr<IStoryText> story = db->IsValidUID(uid) && db->GetClass(uid) == kStoryBoss
                                         ? InstantiateInterface<IStoryText>(UIDRef(db, uid))
                                         : InterfacePtr<IStoryText>();
    if (!story) {
      SetError(state, "Object is invalid: the story no longer exists");
    } else {
      text = story->GetText().GetUTF8String();
      const UIDList shown = HostLayout::GetFramesShowing(UIDRef(db, db->GetRootUID()), uid);
      for (int32 i = 0; i < shown.Length(); ++i) frames.push_back(shown[i].Get());
    }
  }
  if (state->error[0]) return false;
  duk_push_object(ctx);
  PutString(ctx, "text", text);
  PushUIDs(ctx, frames);
  duk_put_prop_string(ctx, -2, "frames");
  return true;
}

// (doc, target UID, path, [top, left, bottom, right] or null, layer name):
// places the file. On a page: a new rectangle fed by a link to the file.
// Into a page item: the item's links are replaced by one to the file.
// Returns the rectangle's UID.
bool NPlace(duk_context* ctx, RunState* state) {
  int32 placed = 0;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    const UID target = UIDArg(ctx, 1);
    const std::string path = StringArg(ctx, 2);
    double b[4] = {0, 0, 0, 0};
    const bool hasBounds = duk_is_array(ctx, 3);
    for (int i = 0; hasBounds && i < 4; ++i) {
      duk_get_prop_index(ctx, 3, static_cast<duk_uarridx_t>(i));
      b[i] = duk_to_number(ctx, -1);
      duk_pop(ctx);
    }
    const std::string layer = duk_is_string(ctx, 4) ? StringArg(ctx, 4) : std::string();
    const ClassID cls = db->IsValidUID(target) ? db->GetClass(target) : ClassID();
    const URI resource = URI::FromFile(IDFile(path));
    if (path.empty()) {
      SetError(state, "place: no file given");
    } else if (cls == kPageBoss) {
      UID link;
      const UID frame = HostLayout::PlaceFile(UIDRef(db, target), PMRect(b[1], b[0], b[3], b[2]), resource, &link);
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, frame));
      if (item && !layer.empty()) item->SetLayerName(PMString::Verbatim(layer));
      placed = frame.Get();
      if (frame == kInvalidUID || link == kInvalidUID) SetError(state, "place: the file could not be placed");
    } else if (cls == kPageItemBoss) {
      InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, target));
      if (!links || !item) {
        SetError(state, "place: the page item cannot hold a file");
      } else {
        const UIDList old = links->GetLinksOfObject(target);
        for (int32 i = 0; i < old.Length(); ++i) links->DeleteLink(old[i]);
        // The frame now shows the file, no longer a story.
        item->SetContentUID(kInvalidUID);
        if (links->CreateLink(kPlacedFileLinkBoss, resource, target) == kInvalidUID)
          SetError(state, "place: the file could not be placed");
        placed = target.Get();
      }
    } else {
      SetError(state, "Object is invalid: no page or page item to place into");
    }
  }
  if (state->error[0]) return false;
  duk_push_int(ctx, placed);
  return true;
}

// (path): opens the document file as the user would, without dialogs (the
// plug-ins' responders see it open). Returns the document's handle.
bool NOpen(duk_context* ctx, RunState* state) {
  const std::string path = StringArg(ctx, 0);
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
  UIDRef doc = kInvalidUIDRef;
  const ErrorCode result =
      commands && !path.empty()
          ? commands->Open(&doc, IDFile(path), K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                           IDocumentCommands::kDontLock, kTrue, 0)
          : kFailure;
  if (result != kSuccess || !doc.GetDataBase()) {
    SetError(state, ("open: the file " + path + " could not be opened as a document").c_str());
    return false;
  }
  duk_push_int(ctx, HandleOf(state, doc.GetDataBase()));
  return true;
}

// (doc): saves the document to its file.
bool NSave(duk_context* ctx, RunState* state) {
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
    if (!files || files->Save(UIDRef(db, db->GetRootUID()), K2::kSuppressUI) != kSuccess)
      SetError(state, "save: the document could not be saved");
  }
  if (state->error[0]) return false;
  duk_push_true(ctx);
  return true;
}

bool NFileExists(duk_context* ctx, RunState* state) {
  bool exists = false;
  {
    std::error_code ec;
    exists = std::filesystem::exists(StringArg(ctx, 0), ec);
  }
  duk_push_boolean(ctx, exists);
  return true;
}

bool NArgGet(duk_context* ctx, RunState* state) {
  bool has = false;
  std::string value;
  {
    const std::string name = StringArg(ctx, 0);
    has = HostScripts::HasScriptArg(name);
    value = HostScripts::GetScriptArg(name);
  }
  if (has) {
    // An argument is bytes from a command line or a caller, and the script
    // gets it as well-formed text: the engine takes a string that begins
    // with a byte UTF-8 never begins with (0x80 to 0xBF, 0xFF) for one of its
    // symbols, which no string operation accepts and which can name the
    // engine's hidden properties. Ill-formed sequences become U+FFFD.
    const std::string text = PMString::Verbatim(value).GetUTF8String();
    duk_push_lstring(ctx, text.data(), text.size());
  } else {
    duk_push_undefined(ctx);
  }
  return true;
}

bool NArgSet(duk_context* ctx, RunState* state) {
  HostScripts::SetScriptArg(StringArg(ctx, 0), StringArg(ctx, 1));
  duk_push_undefined(ctx);
  return true;
}

bool NArgClear(duk_context* ctx, RunState* state) {
  HostScripts::ClearScriptArgs();
  duk_push_undefined(ctx);
  return true;
}

// wordsFlowInstalled(): whether the Word-document plug-in is there.
bool NWordsFlowInstalled(duk_context* ctx, RunState*) {
  duk_push_boolean(ctx, HostWordsFlow::IsInstalled());
  return true;
}

// wordsFlow(doc, UID, method, format, path): the plug-in's call on a link
// (updateLinkedDocument: its story goes to the link's file) or on a story
// (exportWithWordsFlow: the story goes to `path`). Fails with the plug-in's
// error text.
bool NWordsFlow(duk_context* ctx, RunState* state) {
  HostWordsFlow::Call call;
  call.method = StringArg(ctx, 2);
  call.format = StringArg(ctx, 3);
  call.path = StringArg(ctx, 4);
  bool found = false;
  if (HostDocs::DataBase* db = DocArg(ctx, state, 0)) {
    UID story = UIDArg(ctx, 1);
    call.object = story.Get();
    if (call.method == "updateLinkedDocument") {
      InterfacePtr<ILink> link = db->IsValidUID(story) && db->GetClass(story) == kPlacedStoryLinkBoss
                                     ? InstantiateInterface<ILink>(UIDRef(db, story))
                                     : InterfacePtr<ILink>();
      story = link ? link->GetObject() : kInvalidUID;
      if (link) call.path = link->GetResourcePath().GetUTF8String();
    }
    InterfacePtr<IStoryText> text = story != kInvalidUID && db->IsValidUID(story) && db->GetClass(story) == kStoryBoss
                                        ? InstantiateInterface<IStoryText>(UIDRef(db, story))
                                        : InterfacePtr<IStoryText>();
    if (text) {
      found = true;
      call.text = text->GetText().GetUTF8String();
    }
  }
  if (state->error[0]) return false;
  if (!found) {
    SetError(state, "Object is invalid: no linked story to write");
    return false;
  }
  const std::string error = HostWordsFlow::Perform(call);
  if (!error.empty()) {
    SetError(state, error.c_str());
    return false;
  }
  duk_push_undefined(ctx);
  return true;
}

// print(line): one line of the script's output.
bool NPrint(duk_context* ctx, RunState* state) {
  const std::string line = StringArg(ctx, 0);
  if (state->output && *state->output) (*state->output)(line);
  duk_push_undefined(ctx);
  return true;
}


// --- the plug-ins' script objects ---------------------------------------------

std::string TypeText(ScriptID id) {
  std::string t(4, ' ');
  for (int i = 0; i < 4; ++i) t[i] = static_cast<char>((id >> (8 * (3 - i))) & 0xFF);
  return t;
}
ScriptID TypeID(const std::string& t) {
  if (t.size() != 4) return 0;
  return (uint32(uint8_t(t[0])) << 24) | (uint32(uint8_t(t[1])) << 16) | (uint32(uint8_t(t[2])) << 8) | uint8_t(t[3]);
}

std::string GetStringProp(duk_context* ctx, duk_idx_t idx, const char* key) {
  std::string out;
  if (duk_get_prop_string(ctx, idx, key) && duk_is_string(ctx, -1)) out = StringArg(ctx, -1);
  duk_pop(ctx);
  return out;
}
int32 GetIntProp(duk_context* ctx, duk_idx_t idx, const char* key) {
  duk_get_prop_string(ctx, idx, key);
  const int32 v = static_cast<int32>(duk_get_int(ctx, -1));
  duk_pop(ctx);
  return v;
}

// The object a descriptor {t, h, id, p, name} names (a new reference), or
// null when it names nothing that is still there.
IScript* ObjectOf(duk_context* ctx, RunState* state, duk_idx_t idx) {
  const ScriptID type = TypeID(GetStringProp(ctx, idx, "t"));
  if (type == kApplicationObjectType) return HostScripting::QueryApplicationObject();
  if (type == kDocumentObjectType || type == kPageObjectType || type == kPageItemObjectType ||
      type == kStoryObjectType || type == kLayerObjectType) {
    const int32 h = GetIntProp(ctx, idx, "h");
    if (h < 0 || static_cast<size_t>(h) >= state->docs.size() || !IsOpen(state->docs[h])) return nullptr;
    IDataBase* db = state->docs[h];
    const UID uid = (type == kDocumentObjectType || type == kLayerObjectType) ? db->GetRootUID() : UID(GetIntProp(ctx, idx, "id"));
    IScript* object = new IScript(type, UIDRef(db, uid));
    if (type == kLayerObjectType) object->SetName(PMString::Verbatim(GetStringProp(ctx, idx, "name")));
    return object;
  }
  const int32 p = GetIntProp(ctx, idx, "p");
  if (p < 0 || static_cast<size_t>(p) >= state->proxies.size()) return nullptr;
  state->proxies[p]->AddRef();
  return state->proxies[p];
}

// A script value, in the form the prelude hands it over, as a ScriptData;
// false when the value is absent (undefined or null).
bool ToData(duk_context* ctx, RunState* state, duk_idx_t idx, ScriptData& out) {
  idx = duk_normalize_index(ctx, idx);
  if (duk_is_undefined(ctx, idx) || duk_is_null(ctx, idx)) return false;
  if (duk_is_boolean(ctx, idx)) {
    out.SetBoolean(duk_get_boolean(ctx, idx) ? kTrue : kFalse);
  } else if (duk_is_number(ctx, idx)) {
    const double n = duk_get_number(ctx, idx);
    if (n == static_cast<double>(static_cast<int32>(n)))
      out.SetInt32(static_cast<int32>(n));
    else
      out.SetReal(n);
  } else if (duk_is_string(ctx, idx)) {
    out.SetPMString(PMString::Verbatim(StringArg(ctx, idx)));
  } else if (duk_is_array(ctx, idx)) {
    std::vector<ScriptData> items;
    const duk_size_t n = duk_get_length(ctx, idx);
    for (duk_size_t i = 0; i < n; ++i) {
      duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(i));
      ScriptData item;
      ToData(ctx, state, -1, item);
      items.push_back(item);
      duk_pop(ctx);
    }
    out.SetList(items);
  } else if (duk_is_object(ctx, idx) && duk_has_prop_string(ctx, idx, "t")) {
    IScript* object = ObjectOf(ctx, state, idx);
    out.SetObject(object);
    if (object) object->Release();
  } else if (duk_is_object(ctx, idx)) {
    out.SetObject(nullptr, PMString::Verbatim(GetStringProp(ctx, idx, "r")));
  } else {
    return false;
  }
  return true;
}

void PushObject(duk_context* ctx, RunState* state, IScript* object) {
  if (!object) {
    duk_push_null(ctx);
    return;
  }
  const ScriptID type = object->GetObjectType();
  duk_push_object(ctx);
  PutString(ctx, "t", TypeText(type));
  if (type == kApplicationObjectType) return;
  if (type == kDocumentObjectType || type == kPageObjectType || type == kPageItemObjectType ||
      type == kStoryObjectType || type == kLayerObjectType) {
    duk_push_int(ctx, object->GetUIDRef().GetDataBase() ? HandleOf(state, object->GetUIDRef().GetDataBase()) : -1);
    duk_put_prop_string(ctx, -2, "h");
    duk_push_int(ctx, object->GetUIDRef().GetUID().Get());
    duk_put_prop_string(ctx, -2, "id");
    PutString(ctx, "name", object->GetName().GetUTF8String());
    return;
  }
  object->AddRef();
  state->proxies.push_back(object);
  duk_push_int(ctx, static_cast<duk_int_t>(state->proxies.size() - 1));
  duk_put_prop_string(ctx, -2, "p");
}

void PushData(duk_context* ctx, RunState* state, const ScriptData& data) {
  switch (data.GetType()) {
    case ScriptData::kBoolean: {
      bool16 b = kFalse;
      data.GetBoolean(b);
      duk_push_boolean(ctx, b != kFalse);
      return;
    }
    case ScriptData::kString: {
      PMString t;
      data.GetPMString(t);
      const std::string u = t.GetUTF8String();
      duk_push_lstring(ctx, u.data(), u.size());
      return;
    }
    case ScriptData::kInteger:
    case ScriptData::kReal:
    case ScriptData::kEnumeration: {
      double n = 0;
      ScriptID e = 0;
      if (data.GetReal(n) != kSuccess && data.GetEnumeration(e) == kSuccess) n = e;
      duk_push_number(ctx, n);
      return;
    }
    case ScriptData::kObject:
    case ScriptData::kObjectReference: {
      IScript* object = data.QueryObject();
      PushObject(ctx, state, object);
      if (object) object->Release();
      return;
    }
    case ScriptData::kList: {
      std::vector<ScriptData> items;
      data.GetList(items);
      const duk_idx_t arr = duk_push_array(ctx);
      for (size_t i = 0; i < items.size(); ++i) {
        PushData(ctx, state, items[i]);
        duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(i));
      }
      return;
    }
    default:
      duk_push_undefined(ctx);
  }
}

// What the plug-ins offer, kept in the run's tables for InstallPlugins; the
// answer is the types of object that carry any of it (each once), for the
// prelude to name their prototypes.
bool NPlugin(duk_context* ctx, RunState* state) {
  state->pluginMethods.clear();
  state->pluginProperties.clear();
  std::vector<std::string> types;
  const auto keep = [&](ScriptID id, const std::string& name, const std::vector<ScriptID>& objects,
                        std::vector<RunState::PluginMember>& into) {
    RunState::PluginMember member{id, name, {}};
    for (const ScriptID object : objects) {
      member.types.push_back(TypeText(object));
      if (std::find(types.begin(), types.end(), member.types.back()) == types.end()) types.push_back(member.types.back());
    }
    into.push_back(std::move(member));
  };
  for (const auto& m : HostScripting::RegisteredMethods()) keep(m.id, m.name, m.objects, state->pluginMethods);
  for (const auto& p : HostScripting::RegisteredProperties()) keep(p.id, p.name, p.objects, state->pluginProperties);
  const duk_idx_t arr = duk_push_array(ctx);
  for (size_t i = 0; i < types.size(); ++i) {
    duk_push_lstring(ctx, types[i].data(), types[i].size());
    duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(i));
  }
  return true;
}

// A plug-in's member as the script reaches it: one native function each,
// which hands the call to the prelude's helper (H.method, H.getProperty,
// H.setProperty) with the member's ID. Made for every run, these cost a
// fraction of a script function each. On the script thread; the helper's
// host calls go through Call as every other. Pushes the helper and the ID
// of the member of `members` (a table of the run) the function's magic
// value names.
const RunState::PluginMember& PushPluginHelper(duk_context* ctx, const char* helper,
                                               std::vector<RunState::PluginMember> RunState::*members) {
  RunState* state = State(ctx);
  if (!state || Expired(state)) RaiseTimeLimit(ctx);
  const duk_int_t index = duk_get_current_magic(ctx);
  const std::vector<RunState::PluginMember>& table = state->*members;
  if (index < 0 || static_cast<size_t>(index) >= table.size()) Raise(ctx, "the host call failed");
  const RunState::PluginMember& member = table[static_cast<size_t>(index)];
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "H");
  duk_get_prop_string(ctx, -1, helper);
  duk_push_number(ctx, member.id);
  return member;
}

duk_ret_t PluginMethod(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  const RunState::PluginMember& member = PushPluginHelper(ctx, "method", &RunState::pluginMethods);
  duk_push_lstring(ctx, member.name.data(), member.name.size());
  duk_push_this(ctx);
  const duk_idx_t args = duk_push_array(ctx);
  for (duk_idx_t i = 0; i < count; ++i) {
    duk_dup(ctx, i);
    duk_put_prop_index(ctx, args, static_cast<duk_uarridx_t>(i));
  }
  duk_call(ctx, 4);
  return 1;
}

duk_ret_t PluginPropertyGet(duk_context* ctx) {
  PushPluginHelper(ctx, "getProperty", &RunState::pluginProperties);
  duk_push_this(ctx);
  duk_call(ctx, 2);
  return 1;
}

duk_ret_t PluginPropertySet(duk_context* ctx) {
  PushPluginHelper(ctx, "setProperty", &RunState::pluginProperties);
  duk_push_this(ctx);
  duk_dup(ctx, 0);
  duk_call(ctx, 3);
  return 0;
}

// (prototypes by type): puts the plug-ins' members (NPlugin's tables) on
// the prototypes of the types that carry them, each member one function (a
// getter and a setter for a property) shared by its prototypes. Engine work
// only, on the script thread: the prototypes are the prelude's own.
duk_ret_t InstallPlugins(duk_context* ctx) {
  RunState* state = State(ctx);
  if (!state || Expired(state)) RaiseTimeLimit(ctx);
  // Defines the member's name on each prototype of its types, with the
  // `count` values from `value` on (a function, or a getter and a setter).
  const auto each = [&](const RunState::PluginMember& member, duk_idx_t value, duk_idx_t count, duk_uint_t flags) {
    for (const std::string& type : member.types) {
      duk_get_prop_lstring(ctx, 0, type.data(), type.size());
      const duk_size_t n = duk_is_array(ctx, -1) ? duk_get_length(ctx, -1) : 0;
      for (duk_size_t i = 0; i < n; ++i) {
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
        const duk_idx_t proto = duk_get_top_index(ctx);
        duk_push_lstring(ctx, member.name.data(), member.name.size());
        for (duk_idx_t v = 0; v < count; ++v) duk_dup(ctx, value + v);
        duk_def_prop(ctx, proto, flags);
        duk_pop(ctx);
      }
      duk_pop(ctx);
    }
  };
  // Magic values are 16-bit.
  constexpr size_t kMost = 0x7FFF;
  for (size_t i = 0; i < state->pluginMethods.size() && i <= kMost; ++i) {
    const duk_idx_t fn = duk_push_c_function(ctx, PluginMethod, DUK_VARARGS);
    duk_set_magic(ctx, fn, static_cast<duk_int_t>(i));
    // As Object.defineProperty(proto, name, {value, writable: true, configurable: true}).
    each(state->pluginMethods[i], fn, 1,
         DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_WRITABLE | DUK_DEFPROP_HAVE_CONFIGURABLE |
             DUK_DEFPROP_CONFIGURABLE);
    duk_pop(ctx);
  }
  for (size_t i = 0; i < state->pluginProperties.size() && i <= kMost; ++i) {
    const duk_idx_t get = duk_push_c_function(ctx, PluginPropertyGet, 0);
    duk_set_magic(ctx, get, static_cast<duk_int_t>(i));
    const duk_idx_t set = duk_push_c_function(ctx, PluginPropertySet, 1);
    duk_set_magic(ctx, set, static_cast<duk_int_t>(i));
    each(state->pluginProperties[i], get, 2,
         DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_ENUMERABLE |
             DUK_DEFPROP_HAVE_CONFIGURABLE | DUK_DEFPROP_CONFIGURABLE);
    duk_pop_2(ctx);
  }
  duk_push_undefined(ctx);
  return 1;
}

// The request of one call from a script: the parameters by position.
class EngineRequest final : public IScriptRequestData {
 public:
  EngineRequest(std::map<ScriptID, ScriptData> params, bool16 get) : fParams(std::move(params)), fGet(get) {}
  ErrorCode ExtractRequestData(ScriptID parameter, ScriptData& out) override {
    const auto it = fParams.find(parameter);
    if (it == fParams.end()) return kScriptErrorParameterMissing;
    out = it->second;
    return kSuccess;
  }
  void AppendReturnData(IScript*, ScriptID, const ScriptData& value) override { fReturns.push_back(value); }
  bool16 IsPropertyGet() const override { return fGet; }
  const std::vector<ScriptData>& GetReturnData() const override { return fReturns; }

 private:
  std::map<ScriptID, ScriptData> fParams;
  bool16 fGet;
  std::vector<ScriptData> fReturns;
};

// The answer of a call: {v: value} or {e: code, text}.
void PushAnswer(duk_context* ctx, RunState* state, ErrorCode code, const EngineRequest& request) {
  duk_push_object(ctx);
  if (code != kSuccess) {
    duk_push_int(ctx, code);
    duk_put_prop_string(ctx, -2, "e");
    PutString(ctx, "text", HostScripting::GetErrorString(code).GetUTF8String());
    return;
  }
  if (!request.GetReturnData().empty()) {
    PushData(ctx, state, request.GetReturnData().front());
    duk_put_prop_string(ctx, -2, "v");
  }
}

// (method ID, target descriptor, [arguments]): a plug-in's method.
bool NCall(duk_context* ctx, RunState* state) {
  try {
    const ScriptID id = static_cast<ScriptID>(duk_get_number(ctx, 0));
    std::vector<ScriptID> parameters;
    for (const auto& m : HostScripting::RegisteredMethods())
      if (m.id == id) parameters = m.parameters;
    std::map<ScriptID, ScriptData> params;
    const duk_size_t n = duk_is_array(ctx, 2) ? duk_get_length(ctx, 2) : 0;
    for (duk_size_t i = 0; i < n && i < parameters.size(); ++i) {
      duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(i));
      ScriptData value;
      if (ToData(ctx, state, -1, value)) params[parameters[i]] = value;
      duk_pop(ctx);
    }
    IScript* target = ObjectOf(ctx, state, 1);
    if (!target) {
      SetError(state, "Object is invalid: the object no longer exists");
      return false;
    }
    EngineRequest request(std::move(params), kTrue);
    const ErrorCode code = HostScripting::CallMethod(id, &request, target);
    target->Release();
    PushAnswer(ctx, state, code, request);
    return true;
  } catch (const std::exception& e) {
    SetError(state, e.what());
  } catch (...) {
    SetError(state, "the host call failed");
  }
  return false;
}

// (property ID, target descriptor, value or undefined for a read).
bool NProp(duk_context* ctx, RunState* state) {
  try {
    const ScriptID id = static_cast<ScriptID>(duk_get_number(ctx, 0));
    const bool get = duk_is_undefined(ctx, 2);
    IScript* target = ObjectOf(ctx, state, 1);
    if (!target) {
      SetError(state, "Object is invalid: the object no longer exists");
      return false;
    }
    EngineRequest request({}, get ? kTrue : kFalse);
    const ErrorCode code = HostScripting::CallProperty(id, &request, target);
    target->Release();
    PushAnswer(ctx, state, code, request);
    return true;
  } catch (const std::exception& e) {
    SetError(state, e.what());
  } catch (...) {
    SetError(state, "the host call failed");
  }
  return false;
}

// The object model, as the host's scripts see it. `H` holds the natives; the
// script sees only what this function puts on the global object.
const char kPrelude[] = R"JS((function (H, G) {
  function getters(proto, map) {
    for (var k in map) Object.defineProperty(proto, k, {get: map[k], enumerable: true, configurable: true});
  }
  function collection(items, byName) {
    items.item = function (x) {
      if (typeof x === 'number') {
        if (x < 0) x += items.length;
        if (x < 0 || x >= items.length) throw new Error('Object is invalid: no item at index ' + x);
        return items[x];
      }
      return byName ? byName(x) : undefined;
    };
    items.count = function () { return items.length; };
    items.itemByID = function (id) {
      for (var i = 0; i < items.length; ++i) if (items[i].id === id) return items[i];
      throw new Error('Object is invalid: no item with ID ' + id);
    };
    items.firstItem = function () { return items.item(0); };
    items.lastItem = function () { return items.item(-1); };
    return items;
  }
  function tag(cls, name) { cls.prototype.toString = function () { return '[object ' + name + ']'; }; }

  function File(path) {
    if (!(this instanceof File)) return new File(path);
    this.fsName = String(path);
    this.fullName = this.fsName;
    this.name = this.fsName.replace(/^.*\//, '');
  }
  getters(File.prototype, {exists: function () { return H.fileExists(this.fsName); }});
  File.prototype.toString = function () { return this.fsName; };

  function Document(h) { this._h = h; }
  tag(Document, 'Document');
  function Page(h, uid) { this._h = h; this.id = uid; }
  tag(Page, 'Page');
  function Layer(h, name, valid) { this._h = h; this._name = name; this.isValid = valid; }
  tag(Layer, 'Layer');
  function Rectangle(h, uid) { this._h = h; this.id = uid; }
  tag(Rectangle, 'Rectangle');
  function TextFrame(h, uid) { this._h = h; this.id = uid; }
  tag(TextFrame, 'TextFrame');
  function Story(h, uid) { this._h = h; this.id = uid; }
  tag(Story, 'Story');
  function Link(h, uid) { this._h = h; this.id = uid; }
  tag(Link, 'Link');

  function pageItem(h, uid) { return H.item(h, uid).text ? new TextFrame(h, uid) : new Rectangle(h, uid); }
  function items(h, page, kind) {
    var uids = H.items(h, page), out = [];
    for (var i = 0; i < uids.length; ++i) {
      var o = pageItem(h, uids[i]);
      if (!kind || o instanceof kind) out.push(o);
    }
    return collection(out);
  }
  function itemGetters(proto) {
    getters(proto, {
      isValid: function () { try { H.item(this._h, this.id); return true; } catch (e) { return false; } },
      geometricBounds: function () { return H.item(this._h, this.id).bounds; },
      parent: function () { return new Page(this._h, H.item(this._h, this.id).page); },
      itemLayer: function () { return new Layer(this._h, H.item(this._h, this.id).layer, true); },
      links: function () {
        var all = H.links(this._h), out = [];
        for (var i = 0; i < all.length; ++i)
          if (H.link(this._h, all[i]).object === this.id) out.push(new Link(this._h, all[i]));
        return collection(out);
      }
    });
    proto.place = function (file) {
      var uid = H.place(this._h, this.id, file instanceof File ? file.fsName : String(file), null, null);
      return [new Rectangle(this._h, uid)];
    };
  }
  itemGetters(Rectangle.prototype);
  itemGetters(TextFrame.prototype);
  getters(TextFrame.prototype, {
    parentStory: function () { return new Story(this._h, H.item(this._h, this.id).content); }
  });

  getters(Story.prototype, {
    contents: function () { return H.story(this._h, this.id).text; },
    textFrames: function () {
      var uids = H.story(this._h, this.id).frames, out = [];
      for (var i = 0; i < uids.length; ++i) out.push(new TextFrame(this._h, uids[i]));
      return collection(out);
    }
  });

  function linkInfo(l) {
    var info = H.link(l._h, l.id);
    if (!info) throw new Error('Object is invalid: no link with ID ' + l.id);
    return info;
  }
  getters(Link.prototype, {
    isValid: function () { return H.link(this._h, this.id) !== null; },
    name: function () { return linkInfo(this).path.replace(/^.*\//, ''); },
    filePath: function () { return linkInfo(this).path; },
    edited: function () { return linkInfo(this).edited; },
    parent: function () {
      var info = linkInfo(this);
      return info.story ? new Story(this._h, info.object) : pageItem(this._h, info.object);
    }
  });

  // The Word-document plug-in adds its methods only where it is installed.
  if (H.wordsFlowInstalled()) {
    Link.prototype.updateLinkedDocument = function () {
      H.wordsFlow(this._h, this.id, 'updateLinkedDocument', '', '');
    };
    Story.prototype.exportWithWordsFlow = function (format, file) {
      H.wordsFlow(this._h, this.id, 'exportWithWordsFlow', String(format), file instanceof File ? file.fsName : String(file));
    };
  }

  getters(Layer.prototype, {
    name: function () {
      if (!this.isValid) throw new Error('Object is invalid: no layer named ' + this._name);
      return this._name;
    }
  });

  getters(Page.prototype, {
    index: function () { return H.pages(this._h).indexOf(this.id); },
    name: function () { return String(this.index + 1); },
    isValid: function () { return this.index >= 0; },
    parent: function () { return new Document(this._h); },
    allPageItems: function () { return items(this._h, this.id); },
    pageItems: function () { return items(this._h, this.id); },
    rectangles: function () { return items(this._h, this.id, Rectangle); },
    textFrames: function () { return items(this._h, this.id, TextFrame); }
  });
  // place(file, [x, y], layer, showingOptions, autoflowing, withProperties):
  // a new rectangle on the page at the point, on the layer when one is given.
  Page.prototype.place = function (file, point, layer, showingOptions, autoflowing, properties) {
    if (this.index < 0) throw new Error('Object is invalid: the page no longer exists');
    var x = point && point.length >= 2 ? Number(point[0]) : 0, y = point && point.length >= 2 ? Number(point[1]) : 0;
    var bounds = [y, x, y + 100, x + 100];
    var g = properties && properties.geometricBounds;
    // Plain numbers for the host: the record's own array could run code as it is read.
    if (g && g.length === 4) bounds = [Number(g[0]), Number(g[1]), Number(g[2]), Number(g[3])];
    var layerName = null;
    if (layer instanceof Layer) layerName = layer.name;
    else if (typeof layer === 'string' && layer !== '') layerName = this.parent.layers.item(layer).name;
    var uid = H.place(this._h, this.id, file instanceof File ? file.fsName : String(file), bounds, layerName);
    return [new Rectangle(this._h, uid)];
  };

  getters(Document.prototype, {
    name: function () { return H.docName(this._h); },
    index: function () { return H.docs().indexOf(this._h); },
    isValid: function () { return this.index >= 0; },
    pages: function () {
      var uids = H.pages(this._h), out = [];
      for (var i = 0; i < uids.length; ++i) out.push(new Page(this._h, uids[i]));
      return collection(out);
    },
    layers: function () {
      var h = this._h, names = H.layers(h), out = [];
      for (var i = 0; i < names.length; ++i) out.push(new Layer(h, names[i], true));
      return collection(out, function (name) {
        var n = String(name);
        return new Layer(h, n, names.indexOf(n) >= 0);
      });
    },
    links: function () {
      var h = this._h, uids = H.links(h), out = [];
      for (var i = 0; i < uids.length; ++i) out.push(new Link(h, uids[i]));
      collection(out);
      // Any link of the document by its ID, as a number or as text.
      out.itemByID = function (id) {
        var l = new Link(h, Number(id));
        if (!l.isValid) throw new Error('Object is invalid: no link with ID ' + id);
        return l;
      };
      return out;
    },
    allPageItems: function () { return items(this._h, 0); },
    rectangles: function () { return items(this._h, 0, Rectangle); },
    textFrames: function () { return items(this._h, 0, TextFrame); }
  });

  var scriptArgs = {
    getValue: function (name) { var v = H.argGet(String(name)); return v === undefined ? '' : v; },
    get: function (name) { return this.getValue(name); },
    setValue: function (name, value) { H.argSet(String(name), String(value)); },
    set: function (name, value) { H.argSet(String(name), String(value)); },
    isDefined: function (name) { return H.argGet(String(name)) !== undefined; },
    clear: function () { H.argClear(); }
  };
  var app = {name: 'qzhost', scriptArgs: scriptArgs};
  // open(file): the document file opened as the user would; the document.
  app.open = function (file) { return new Document(H.open(file instanceof File ? file.fsName : String(file))); };
  Document.prototype.save = function () { H.save(this._h); return this; };
  // The Word-document plug-in announces itself on the application.
  if (H.wordsFlowInstalled()) app.wordsflow = {name: 'WordsFlow'};
  getters(app, {
    documents: function () {
      var hs = H.docs(), out = [];
      for (var i = 0; i < hs.length; ++i) out.push(new Document(hs[i]));
      return collection(out, function (name) {
        for (var i = 0; i < out.length; ++i) if (out[i].name === name) return out[i];
        throw new Error('Object is invalid: no document named ' + name);
      });
    },
    activeDocument: function () {
      var front = H.docs().front;
      if (front < 0) throw new Error('No documents are open.');
      return new Document(front);
    }
  });

  // The plug-ins' methods and properties, on the objects that carry them. A
  // call hands the host plain descriptors of the objects involved; what
  // comes back is wrapped into the same classes the script already knows.
  var proxyClasses = {};
  function proxyClass(t) {
    if (!proxyClasses[t]) {
      var C = function (p) { this._p = p; };
      C.prototype._t = t;
      C.prototype.toString = function () { return '[object ' + t + ']'; };
      proxyClasses[t] = C;
    }
    return proxyClasses[t];
  }
  function prototypesOf(t) {
    if (t === 'capp') return [app];
    if (t === 'docu') return [Document.prototype];
    if (t === 'page') return [Page.prototype];
    if (t === 'pitm') return [Rectangle.prototype, TextFrame.prototype];
    if (t === 'stry') return [Story.prototype];
    return [proxyClass(t).prototype];
  }
  function describe(o) {
    if (o === app) return {t: 'capp'};
    if (o instanceof Document) return {t: 'docu', h: o._h};
    if (o instanceof Page) return {t: 'page', h: o._h, id: o.id};
    if (o instanceof Rectangle || o instanceof TextFrame) return {t: 'pitm', h: o._h, id: o.id};
    if (o instanceof Story) return {t: 'stry', h: o._h, id: o.id};
    if (o instanceof Layer) return {t: 'layr', h: o._h, name: o._name};
    if (o && typeof o._t === 'string' && typeof o._p === 'number') return {t: o._t, p: o._p};
    return null;
  }
  function argument(v) {
    if (v === null || v === undefined) return undefined;
    if (v instanceof File) return v.fsName;
    if (v instanceof Array) { var a = []; for (var i = 0; i < v.length; ++i) a.push(argument(v[i])); return a; }
    if (typeof v === 'object') { var d = describe(v); return d ? d : {r: JSON.stringify(v)}; }
    if (typeof v === 'function') return undefined;
    return v;
  }
  function wrap(v) {
    if (v === null || typeof v !== 'object') return v;
    if (v instanceof Array) { var a = []; for (var i = 0; i < v.length; ++i) a.push(wrap(v[i])); return a; }
    if (v.t === 'capp') return app;
    if (v.t === 'docu') return new Document(v.h);
    if (v.t === 'page') return new Page(v.h, v.id);
    if (v.t === 'pitm') return pageItem(v.h, v.id);
    if (v.t === 'stry') return new Story(v.h, v.id);
    if (v.t === 'layr') return new Layer(v.h, v.name, true);
    var C = proxyClass(v.t);
    return new C(v.p);
  }
  function answer(r) {
    if (r.e !== undefined) { var e = new Error(r.text); e.number = r.e; throw e; }
    return wrap(r.v);
  }
  H.desc = argument;
  // What the plug-ins' members (native functions made by H.install, see
  // PluginMethod) hand their calls to.
  H.method = function (id, name, self, args) {
    var a = [];
    for (var i = 0; i < args.length; ++i) a.push(argument(args[i]));
    var d = describe(self);
    if (!d) throw new Error('Object is invalid: ' + name + ' needs a script object');
    return answer(H.call(id, d, a));
  };
  H.getProperty = function (id, self) { return answer(H.prop(id, describe(self))); };
  H.setProperty = function (id, self, v) {
    answer(H.prop(id, describe(self), argument(v) === undefined ? '' : argument(v)));
  };
  var types = H.plugin(), protos = {};
  for (var t = 0; t < types.length; ++t) protos[types[t]] = prototypesOf(types[t]);
  H.install(protos);
  G.app = app;
  G.File = File;
  // The arguments become text here, in the script, so no script code runs
  // inside the host's call.
  G.print = function () {
    var parts = [];
    for (var i = 0; i < arguments.length; ++i) parts.push(String(arguments[i]));
    H.print(parts.join(' '));
  };
}))JS";

struct Native {
  const char* name;
  duk_c_function fn;
  duk_idx_t nargs;
};
const Native kNatives[] = {
    {"docs", Call<NDocs>, 0},         {"docName", Call<NDocName>, 1},   {"pages", Call<NPages>, 1},
    {"items", Call<NItems>, 2},       {"item", Call<NItem>, 2},         {"layers", Call<NLayers>, 1},
    {"links", Call<NLinks>, 1},       {"link", Call<NLink>, 2},         {"story", Call<NStory>, 2},
    {"place", Call<NPlace>, 5},       {"fileExists", Call<NFileExists>, 1}, {"argGet", Call<NArgGet>, 1},
    {"argSet", Call<NArgSet>, 2},     {"argClear", Call<NArgClear>, 0}, {"print", Call<NPrint>, 1},
    {"plugin", Call<NPlugin>, 0},     {"call", Call<NCall>, 3},         {"prop", Call<NProp>, 3},
    {"wordsFlowInstalled", Call<NWordsFlowInstalled>, 0}, {"wordsFlow", Call<NWordsFlow>, 5},
    {"open", Call<NOpen>, 1},         {"save", Call<NSave>, 1},
    // Engine work only (see InstallPlugins): not handed to the caller's thread.
    {"install", InstallPlugins, 1},
};

duk_ret_t ReadLineNumber(duk_context* ctx, void*) {
  duk_get_prop_string(ctx, -1, "lineNumber");
  return 1;
}

// The text and line of the error on top of the stack. Both are read
// protected: a script's own error object may throw as it is read.
duk_ret_t ReadStack(duk_context* ctx, void*) {
  duk_get_prop_string(ctx, -1, "stack");
  return 1;
}

// The line of the innermost frame of `fileName` in an error's stack text:
// an error a plug-in's method raises is made inside the host's own code, and
// the script's author wants the line of the call.
int32 LineInFile(const std::string& stack, const std::string& fileName) {
  const std::string key = "(" + fileName + ":";
  const size_t at = fileName.empty() ? std::string::npos : stack.find(key);
  if (at == std::string::npos) return 0;
  return static_cast<int32>(std::atoi(stack.c_str() + at + key.size()));
}

// The engine calls this for every value a script throws, before the stack
// unwinds: a value that is no error object (`throw 42`) carries no line of
// its own, so the line of the script's innermost frame is noted here. It
// answers the value unchanged. Past the time limit nothing is looked at: the
// heap may not grow then, and the time-limit error goes as it is.
duk_ret_t NoteThrow(duk_context* ctx) {
  RunState* state = State(ctx);
  if (!state || Expired(state)) return 1;
  state->thrownLine = 0;
  // -1 is this hook; the frames below it, innermost first.
  for (duk_int_t level = -2;; --level) {
    duk_inspect_callstack_entry(ctx, level);
    if (!duk_is_object(ctx, -1)) {
      duk_pop(ctx);
      break;
    }
    duk_get_prop_string(ctx, -1, "lineNumber");
    const int32 line = static_cast<int32>(duk_get_int(ctx, -1));
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, "function");
    // A compiled function carries the name of its file as its own property,
    // so reading it runs nothing of the script's.
    bool inScript = false;
    if (duk_is_ecmascript_function(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "fileName");
      const char* file = duk_get_string(ctx, -1);
      inScript = file && state->fileName == file;
      duk_pop(ctx);
    }
    duk_pop_2(ctx);
    if (inScript && line > 0) {
      state->thrownLine = line;
      break;
    }
  }
  return 1;
}

void TakeError(duk_context* ctx, HostScripts::Result& result, const std::string& fileName = std::string()) {
  result.error = kFailure;
  // Taken first: reading the error below may run the script's own code,
  // which may throw again.
  const RunState* state = State(ctx);
  const int32 thrownLine = state ? state->thrownLine : 0;
  if (duk_is_error(ctx, -1)) {
    duk_dup(ctx, -1);
    if (duk_safe_call(ctx, ReadLineNumber, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_number(ctx, -1))
      result.line = static_cast<int32>(duk_get_int(ctx, -1));
    duk_pop(ctx);
    duk_dup(ctx, -1);
    bool coded = false;
    if (duk_safe_call(ctx, [](duk_context* c, void*) -> duk_ret_t { duk_get_prop_string(c, -1, "number"); return 1; },
                      nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_number(ctx, -1)) {
      result.error = static_cast<ErrorCode>(duk_get_int(ctx, -1));
      coded = true;
    }
    duk_pop(ctx);
    if (result.error == kSuccess) result.error = kFailure;
    // An error made inside the host's own code (a plug-in's, or the object
    // model's own, such as a member called off its object) carries a line
    // of that code: its line is that of the script's call, the innermost
    // frame of the script's file.
    duk_dup(ctx, -1);
    bool inHost = false;
    if (duk_safe_call(ctx, [](duk_context* c, void*) -> duk_ret_t { duk_get_prop_string(c, -1, "fileName"); return 1; },
                      nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_string(ctx, -1))
      inHost = fileName != duk_get_string(ctx, -1);
    duk_pop(ctx);
    duk_dup(ctx, -1);
    if ((coded || inHost) && duk_safe_call(ctx, ReadStack, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_string(ctx, -1)) {
      const int32 line = LineInFile(duk_get_string(ctx, -1), fileName);
      if (line > 0) result.line = line;
    }
    duk_pop(ctx);
  }
  // A thrown value with no line of its own (`throw 42`, an error whose
  // line cannot be read) takes the line it was thrown from.
  if (result.line <= 0) result.line = thrownLine;
  result.value = PMString::Verbatim(duk_safe_to_string(ctx, -1));
}

// The plug-ins' objects a run held go on the main thread, where the host's
// objects live, when the run's caller has left.
void ReleaseLater(std::vector<IScript*> proxies) {
  if (proxies.empty()) return;
  struct Held {
    std::vector<IScript*> proxies;
    ~Held() {
      for (IScript* proxy : proxies) proxy->Release();
    }
  };
  auto held = std::make_shared<Held>();
  held->proxies = std::move(proxies);
  HostMainLoop::PostTask([held] {});
}

// The object model's function (what the prelude's text evaluates to) on
// top of `ctx`; false, with the error taken into `result`, when it fails.
// `code` is the function as bytecode (see MakePreludeCode), or empty to
// compile the text.
bool PushPrelude(duk_context* ctx, const std::string& code, HostScripts::Result& result) {
  if (code.empty()) {
    duk_push_string(ctx, "host");
    if (duk_pcompile_string_filename(ctx, DUK_COMPILE_EVAL, kPrelude) != 0 || duk_pcall(ctx, 0) != 0) {
      TakeError(ctx, result);
      return false;
    }
    return true;
  }
  const auto load = [](duk_context* c, void* udata) -> duk_ret_t {
    const std::string& bytes = *static_cast<const std::string*>(udata);
    std::memcpy(duk_push_fixed_buffer(c, bytes.size()), bytes.data(), bytes.size());
    duk_load_function(c);
    return 1;
  };
  if (duk_safe_call(ctx, load, const_cast<std::string*>(&code), 0, 1) != DUK_EXEC_SUCCESS) {
    TakeError(ctx, result);
    return false;
  }
  return true;
}

// The object model's function compiled once, as bytecode, for a kept heap
// to load into each run's new global environment (loading it costs a small
// part of compiling the text). Empty when it cannot be made.
std::string MakePreludeCode(duk_context* ctx) {
  HostScripts::Result ignored;
  std::string code;
  if (PushPrelude(ctx, std::string(), ignored)) {
    const auto dump = [](duk_context* c, void*) -> duk_ret_t {
      duk_dump_function(c);
      return 1;
    };
    if (duk_safe_call(ctx, dump, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_buffer_data(ctx, -1)) {
      duk_size_t size = 0;
      const void* bytes = duk_get_buffer_data(ctx, -1, &size);
      code.assign(static_cast<const char*>(bytes), size);
    }
  }
  duk_pop(ctx);
  return code;
}

// One run's part on the script thread, on `ctx` (a fresh heap, or a kept
// heap's new global environment): the time-limit error, the object model,
// the script and its value into the run's result.
void RunIn(duk_context* ctx, RunState& state, const std::string& source, const std::string& fileName,
           const std::string& preludeCode) {
  HostScripts::Result& result = state.result;
  // Made now, while the heap may grow: thrown when it may not.
  duk_push_global_stash(ctx);
  duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", kTimeLimitText);
  duk_put_prop_index(ctx, -2, kTimeLimitErrorSlot);
  duk_pop(ctx);

  // The object model: the prelude called with the natives and the global object.
  bool ready = PushPrelude(ctx, preludeCode, result);
  if (ready) {
    duk_push_object(ctx);
    for (const Native& n : kNatives) {
      duk_push_c_function(ctx, n.fn, n.nargs);
      duk_put_prop_string(ctx, -2, n.name);
    }
    // Kept where scripts cannot reach it: the run reads its last value through it.
    duk_push_global_stash(ctx);
    duk_dup(ctx, -2);
    duk_put_prop_string(ctx, -2, "H");
    duk_pop(ctx);
    duk_push_global_object(ctx);
    if (duk_pcall(ctx, 2) != 0) {
      TakeError(ctx, result);
      ready = false;
    }
  }
  if (ready) {
    duk_pop(ctx);
    state.fileName = fileName;
    duk_get_global_string(ctx, "Duktape");
    if (duk_is_object(ctx, -1)) {
      duk_push_c_function(ctx, NoteThrow, 1);
      duk_put_prop_string(ctx, -2, "errThrow");
    }
    duk_pop(ctx);
    duk_push_lstring(ctx, fileName.data(), fileName.size());
    if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, source.data(), source.size()) != 0 ||
        duk_pcall(ctx, 0) != 0) {
      TakeError(ctx, result, fileName);
    } else if (!duk_is_undefined(ctx, -1)) {
      // The value as data too (objects the script returns, for the caller to
      // hold); an object's own getters may throw, so this runs protected.
      // Reading it into data looks at the host's documents: the caller's
      // thread does that part.
      if (duk_is_object(ctx, -1)) {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, "H");
        duk_get_prop_string(ctx, -1, "desc");
        duk_dup(ctx, -4);
        if (duk_pcall(ctx, 1) == DUK_EXEC_SUCCESS) {
          MakePlain(ctx, -1);
          OnCallersThread(&state, [&] { ToData(ctx, &state, -1, result.data); });
        }
        duk_pop_3(ctx);
      } else {
        OnCallersThread(&state, [&] { ToData(ctx, &state, -1, result.data); });
      }
      // May run the script's own toString, still under the time limit.
      result.value = PMString::Verbatim(duk_safe_to_string(ctx, -1));
    }
  }
}

// The script thread's part of a run on a heap of its own, torn down after.
void RunScript(const std::shared_ptr<RunState>& shared, const std::string& source, const std::string& fileName) {
  RunState& state = *shared;
  HeapUser user;
  user.run = &state;
  duk_context* ctx = duk_create_heap(Alloc, Realloc, Free, &user, Fatal);
  if (!ctx) {
    state.result.error = kFailure;
    state.result.value = PMString::Verbatim("the script engine could not start");
    return;
  }
  RunIn(ctx, state, source, fileName, std::string());
  duk_destroy_heap(ctx);
}

// What the script thread is started with.
struct Start {
  std::shared_ptr<RunState> state;
  std::string source;
  std::string fileName;
};

// Ends a run on the script thread: the caller may read the result now.
// True when the caller had already left (the run went past its limit).
bool Finish(RunState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  state.finished = true;
  state.changed.notify_all();
  if (state.abandoned) ReleaseLater(std::move(state.proxies));
  return state.abandoned;
}

void* ScriptThreadBody(void* arg) {
  std::unique_ptr<Start> start(static_cast<Start*>(arg));
  // Named, so that a script's thread is told apart from the host's own threads.
  pthread_setname_np(pthread_self(), "qz-script");
  RunScript(start->state, start->source, start->fileName);
  Finish(*start->state);
  return nullptr;
}

// Room for deep scripts, the engine's own recursion limits and the larger
// frames of a sanitizer build; only what is touched is ever mapped.
constexpr size_t kScriptThreadStack = 64u << 20;

// Starts `body(arg)` on a script thread of its own; false when none can start.
bool StartScriptThread(void* (*body)(void*), void* arg, pthread_t* thread) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kScriptThreadStack);
  const int started = pthread_create(thread, &attributes, body, arg);
  pthread_attr_destroy(&attributes);
  return started == 0;
}

// One heap and one script thread kept for many runs (HostScripts::
// SetEngineKept). Making a heap, its built-ins and the object model, and
// starting and ending a thread with a large stack, cost most of a short
// script's run; a kept engine makes the heap and the object model's
// bytecode once. Each run still starts as on a new engine: it gets a new
// global environment (new built-ins, so nothing a run defined or changed is
// seen by the next), loads the object model into it, and when it ends its
// objects are collected (their finalizers run) before the caller has the
// result, under the run's own time limit. A run that reached its time limit
// ends the engine; the next run makes a new one.
struct KeptEngine {
  HeapUser user;
  duk_context* heap = nullptr;  // the heap's first thread: never runs a script
  std::string prelude;          // the object model's bytecode
  pthread_t thread{};

  std::mutex mutex;
  std::condition_variable changed;
  std::shared_ptr<RunState> job;  // the run handed to the script thread
  std::string source, fileName;
  bool stop = false;  // the thread tears the heap down and ends
  bool busy = false;  // a run has the engine (guarded by gKept.mutex)
};

struct KeptSlot {
  std::mutex mutex;
  bool kept = false;
  std::shared_ptr<KeptEngine> engine;
};
KeptSlot& Kept() {
  static KeptSlot* slot = new KeptSlot;  // outlives any script thread
  return *slot;
}

// One run on the kept engine, on its script thread. False when the engine
// cannot serve another run.
bool RunKept(KeptEngine& engine, RunState& state, const std::string& source, const std::string& fileName) {
  engine.user.run = &state;
  if (!engine.heap) {
    engine.heap = duk_create_heap(Alloc, Realloc, Free, &engine.user, Fatal);
    if (engine.heap) engine.prelude = MakePreludeCode(engine.heap);
    if (engine.prelude.empty()) {
      state.result.error = kFailure;
      state.result.value = PMString::Verbatim("the script engine could not start");
      return false;
    }
  }
  duk_context* heap = engine.heap;
  const auto push = [](duk_context* c, void*) -> duk_ret_t {
    duk_push_thread_new_globalenv(c);
    return 1;
  };
  if (duk_safe_call(heap, push, nullptr, 0, 1) != DUK_EXEC_SUCCESS || !duk_is_thread(heap, -1)) {
    duk_set_top(heap, 0);
    state.result.error = kFailure;
    state.result.value = PMString::Verbatim("the script engine could not start");
    return false;
  }
  RunIn(duk_get_context(heap, -1), state, source, fileName, engine.prelude);
  // The run's environment and all it made go now, finalizers and all
  // (twice: a finalizer's object goes in the second pass).
  duk_set_top(heap, 0);
  duk_gc(heap, 0);
  duk_gc(heap, 0);
  return !state.expired.load();
}

void* KeptThreadBody(void* arg) {
  std::shared_ptr<KeptEngine> engine(*static_cast<std::shared_ptr<KeptEngine>*>(arg));
  delete static_cast<std::shared_ptr<KeptEngine>*>(arg);
  pthread_setname_np(pthread_self(), "qz-script");
  std::shared_ptr<RunState> last;  // the heap's user until it is torn down
  for (;;) {
    std::unique_lock<std::mutex> lock(engine->mutex);
    engine->changed.wait(lock, [&] { return engine->job || engine->stop; });
    if (!engine->job) break;
    last = std::move(engine->job);
    const std::string source = std::move(engine->source);
    const std::string fileName = std::move(engine->fileName);
    lock.unlock();
    last->keptEnded = !RunKept(*engine, *last, source, fileName);
    const bool abandoned = Finish(*last);
    if (last->keptEnded || abandoned) break;
    engine->user.run = nullptr;
  }
  // Any script code the tear-down runs (a finalizer) stops at once: past a
  // run's limit its state stays the heap's user; otherwise an expired one is.
  RunState over;
  over.expired = true;
  if (!engine->user.run.load()) engine->user.run = &over;
  if (engine->heap) duk_destroy_heap(engine->heap);
  engine->heap = nullptr;
  return nullptr;
}

// The kept engine for a run, marked busy; null when engines are not kept or
// the kept one is busy (a script run from inside another's host call, or
// from another thread): that run gets an engine of its own.
std::shared_ptr<KeptEngine> TakeKept() {
  KeptSlot& slot = Kept();
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (!slot.kept) return nullptr;
  if (!slot.engine) {
    auto engine = std::make_shared<KeptEngine>();
    auto* arg = new std::shared_ptr<KeptEngine>(engine);
    if (!StartScriptThread(KeptThreadBody, arg, &engine->thread)) {
      delete arg;
      return nullptr;
    }
    slot.engine = engine;
  }
  if (slot.engine->busy) return nullptr;
  slot.engine->busy = true;
  return slot.engine;
}

// Tells the engine's thread to end once it is done, and lets it go.
void EndKept(const std::shared_ptr<KeptEngine>& engine) {
  {
    std::lock_guard<std::mutex> lock(engine->mutex);
    engine->stop = true;
    engine->changed.notify_all();
  }
  pthread_detach(engine->thread);
}

// Hands the run back: the engine serves the next run, unless this one
// ended it (the thread then ends by itself).
void GiveBackKept(const std::shared_ptr<KeptEngine>& engine, bool ended) {
  KeptSlot& slot = Kept();
  std::lock_guard<std::mutex> lock(slot.mutex);
  const bool current = slot.engine == engine;
  if (ended) {
    if (current) slot.engine.reset();
    pthread_detach(engine->thread);
    return;
  }
  engine->busy = false;
  // Engines stopped being kept while this run had it.
  if (!current) EndKept(engine);
}

}  // namespace

namespace HostScriptEngine {

void SetKept(bool kept) {
  std::shared_ptr<KeptEngine> idle;
  {
    KeptSlot& slot = Kept();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.kept = kept;
    if (kept || !slot.engine) return;
    // A busy engine is let go when its run gives it back.
    if (!slot.engine->busy) idle = slot.engine;
    slot.engine.reset();
  }
  if (!idle) return;
  {
    std::lock_guard<std::mutex> lock(idle->mutex);
    idle->stop = true;
    idle->changed.notify_all();
  }
  pthread_join(idle->thread, nullptr);
}

HostScripts::Result Run(const std::string& source, const std::string& fileName, const HostScripts::Output& output,
                        std::chrono::milliseconds limit) {
  auto shared = std::make_shared<RunState>();
  RunState& state = *shared;
  state.deadline = Clock::now() + limit;
  state.output = &output;

  const std::shared_ptr<KeptEngine> kept = TakeKept();
  pthread_t thread{};
  if (kept) {
    std::lock_guard<std::mutex> lock(kept->mutex);
    kept->job = shared;
    kept->source = source;
    kept->fileName = fileName;
    kept->changed.notify_all();
  } else {
    auto* start = new Start{shared, source, fileName};
    if (!StartScriptThread(ScriptThreadBody, start, &thread)) {
      delete start;
      HostScripts::Result failed;
      failed.error = kFailure;
      failed.value = PMString::Verbatim("the script engine could not start");
      return failed;
    }
  }

  // The caller's side: runs the native calls the script hands over, until
  // the script is done or its time is up.
  bool timedOut = false;
  {
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
      if (state.request) {
        const std::function<void()> work = std::move(state.request);
        state.request = nullptr;
        lock.unlock();
        work();
        lock.lock();
        state.requestDone = true;
        state.changed.notify_all();
        continue;
      }
      if (state.finished) break;
      if (Clock::now() >= state.deadline) {
        state.expired = true;
        state.abandoned = true;
        timedOut = true;
        break;
      }
      state.changed.wait_until(lock, state.deadline);
    }
  }

  HostScripts::Result result;
  if (timedOut) {
    // It ends by itself, at the engine's next instruction.
    if (kept)
      GiveBackKept(kept, true);
    else
      pthread_detach(thread);
  } else {
    if (kept)
      GiveBackKept(kept, state.keptEnded);
    else
      pthread_join(thread, nullptr);
    result = state.result;
    for (IScript* proxy : state.proxies) proxy->Release();
    state.proxies.clear();
  }
  if (timedOut || state.expired.load()) {
    result = HostScripts::Result();
    result.error = kFailure;
    result.line = 0;
    result.value = PMString::Verbatim("Error: " + std::string(kTimeLimitText) + " of " +
                                      std::to_string(limit.count()) + " ms");
  }
  return result;
}

}  // namespace HostScriptEngine
