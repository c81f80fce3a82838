/*
 * Walks one or more root folders and hands out their entries one at a time. Each call of Next
 * resumes a depth-first walk kept in a stack of folder listings, stores the entry it stops at as
 * the current one, and returns false once the stack and the roots are used up. GetFileInfo and
 * Current read that stored entry, so they have something to give only after a successful Next.
 * Reset starts the walk over with the same roots.
 */
#include "MFolderTraverser.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A linked folder is a symbolic link to a folder. It can be reported but is never entered, so a
// link to one of its own parents cannot make the walk endless.
enum class ItemKind { kFile, kFolder, kLinkedFolder };

struct Item {
  std::string name;
  ItemKind kind;
  uint64 size;
};

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

}  // namespace

// An explicit stack in place of recursion, so that Next can return in the middle of a folder and
// go on from there.
struct MFolderTraverser::Walk {
  struct Frame {
    std::string folder;     // file-system path of the folder being listed
    std::string relPrefix;  // its path below the root ("" for the root)
    std::vector<Item> items;
    size_t index = 0;
  };
  // An index rather than an iterator: a root added during the walk may move the vector's elements,
  // and is still reached.
  size_t nextRoot = 0;
  std::vector<Frame> stack;
};

MFolderTraverser::MFolderTraverser(const IDFile& folder, bool16 includeHidden, bool16 recursive,
                                   bool16 includeFolders, bool16 sorted)
    : includeHidden_(includeHidden),
      recursive_(recursive),
      includeFolders_(includeFolders),
      sorted_(sorted),
      walk_(std::make_unique<Walk>()) {
  AddPath(folder);
}

MFolderTraverser::~MFolderTraverser() = default;

void MFolderTraverser::AddPath(const IDFile& folder) {
  if (!folder.IsEmpty()) roots_.push_back(folder);
}

bool16 MFolderTraverser::GetFileInfo(FileInfo* info) const {
  if (!hasCurrent_ || !info) return kFalse;
  *info = current_;
  return kTrue;
}

void MFolderTraverser::Reset() {
  walk_ = std::make_unique<Walk>();
  hasCurrent_ = kFalse;
  current_ = FileInfo();
}

IDFile MFolderTraverser::Current() const { return hasCurrent_ ? current_.file : IDFile(); }

bool16 MFolderTraverser::AcceptFile(const IDFile&) { return kTrue; }

bool16 MFolderTraverser::Next(IDFile* file) {
  // Lists one folder's entries of the kinds the options let through.
  const auto listFolder = [this](const std::string& folder) {
    std::vector<Item> items;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An error ends this listing but keeps the entries read so far; a folder that cannot be opened
    // gives an empty list.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (!includeHidden_ && !name.empty() && name[0] == '.') continue;
      std::error_code typeEc;
      const fs::file_status own = it->symlink_status(typeEc);
      if (typeEc) continue;
      if (fs::is_symlink(own)) {
        const fs::file_status target = it->status(typeEc);
        if (typeEc) continue;  // broken link
        if (fs::is_regular_file(target)) {
          // Follows the link, so this is the size of the target; if it cannot be read, the file is
          // still listed with size 0.
          const uintmax_t size = it->file_size(typeEc);
          items.push_back({std::move(name), ItemKind::kFile, typeEc ? 0 : static_cast<uint64>(size)});
        } else if (fs::is_directory(target)) {
          items.push_back({std::move(name), ItemKind::kLinkedFolder, 0});
        }
      } else if (fs::is_regular_file(own)) {
        const uintmax_t size = it->file_size(typeEc);
        items.push_back({std::move(name), ItemKind::kFile, typeEc ? 0 : static_cast<uint64>(size)});
      } else if (fs::is_directory(own)) {
        items.push_back({std::move(name), ItemKind::kFolder, 0});
      }
    }
    if (sorted_) {
      // Compares bytes, so "B.txt" comes before "a.txt". Unsorted listings keep the order the file
      // system gives.
      std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    }
    return items;
  };

  Walk& walk = *walk_;
  for (;;) {
    if (walk.stack.empty()) {
      if (walk.nextRoot >= roots_.size()) break;
      const std::string& root = roots_[walk.nextRoot++].GetPath();
      std::error_code ec;
      if (!fs::is_directory(root, ec)) continue;
      // The root itself is not reported, only what lies in it.
      walk.stack.push_back({root, std::string(), listFolder(root), 0});
      continue;
    }
    Walk::Frame& frame = walk.stack.back();
    if (frame.index >= frame.items.size()) {
      walk.stack.pop_back();
      continue;
    }
    // A copy, since the push below can move the frame and the items it holds.
    const Item item = frame.items[frame.index++];
    const std::string path = JoinPath(frame.folder, item.name);
    const std::string rel = frame.relPrefix.empty() ? item.name : frame.relPrefix + '/' + item.name;
    // `frame` is not used past this point: pushing a subfolder may move it.
    if (item.kind == ItemKind::kFolder && recursive_) {
      // Pushed before the folder itself is reported, so its contents follow it and come before its
      // siblings: "a", "a/x.txt", "b.txt".
      walk.stack.push_back({path, rel, listFolder(path), 0});
    }
    const bool isFolder = item.kind != ItemKind::kFile;
    if (isFolder && !includeFolders_) continue;
    const IDFile candidate(path);
    // Refusing a folder hides only its own entry; when recursive, its listing is already on the
    // stack and is still walked.
    if (!AcceptFile(candidate)) continue;
    current_.file = candidate;
    current_.entryName = PMString(rel);
    current_.isFolder = isFolder ? kTrue : kFalse;
    current_.size = item.size;
    hasCurrent_ = kTrue;
    if (file) *file = candidate;
    return kTrue;
  }
  hasCurrent_ = kFalse;
  current_ = FileInfo();
  if (file) *file = IDFile();
  return kFalse;
}
