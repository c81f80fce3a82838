// Layout views: zoom, scroll, hit tests, drawing and adornments
// (HostLayoutView.h).
#include "HostLayoutView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "FileUtils.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPMPersist.h"
#include "IPageList.h"
#include "ISpread.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"

namespace {

// What is remembered for one document's view. It is kept outside the document, is made with these
// defaults the first time StateOf is asked, and lasts until ResetLayoutViews.
struct ViewState {
  PMReal zoom = 1.0;
  // The pasteboard point shown at the inner corner of the view margin, in pasteboard units and so
  // independent of the zoom.
  PMPoint scroll{0.0, 0.0};
  int32 invalidations = 0;
  // View > Show/Hide Frame Edges: shown until the person hides them.
  bool16 frameEdges = kTrue;
};

// Keyed by the database's serial and not its address. The map is allocated and not destroyed, so
// it can still be used while other statics are torn down at exit. Map entries keep their address
// when others are added, so a ViewState pointer holds until the map is cleared.
std::map<uint64, ViewState>& Views() {
  static auto* views = new std::map<uint64, ViewState>;
  return *views;
}
// Starts as an empty function, which InvalidateViews tests for before calling.
std::function<void(const UIDRef&, bool16)>& InvalidateCallback() {
  static auto* callback = new std::function<void(const UIDRef&, bool16)>;
  return *callback;
}

bool IsLayout(const UIDRef& doc) {
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  // The reference has to be the document's root, not some object within it. The null test stands
  // first, so the database is not asked for anything when no document interface was found.
  return document && !document->IsStoryDocument() && doc.GetUID() == doc.GetDataBase()->GetRootUID();
}

ViewState* StateOf(const UIDRef& doc) {
  // A document closed has no view: its database is asked nothing.
  const uint64 serial = HostDocs::SerialOf(doc.GetDataBase());
  // The serial is tested before IsLayout because that function goes to the database. A serial of 0
  // stops here, as does a story document, so neither gets an entry in the map.
  if (serial == 0 || !IsLayout(doc)) return nullptr;
  return &Views()[serial];
}

// The front document of any kind, story documents included; FrontLayout is the one that also
// demands a view.
UIDRef FrontDoc() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  return docs ? docs->GetFrontDoc() : kInvalidUIDRef;
}

UIDRef LayoutViewRootOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef; }

// The bounds of pages are asked of the ISpread on the document's root, whichever spread the page
// is on. *bounds means something only when this returns true.
bool PageBounds(IDataBase* db, UID page, PMRect* bounds) {
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(LayoutViewRootOf(db));
  return spread && spread->GetPagePasteboardBounds(page, *bounds);
}

PMRect Offset(const PMRect& r, PMReal dx, PMReal dy) {
  return PMRect(r.Left() + dx, r.Top() + dy, r.Right() + dx, r.Bottom() + dy);
}

// All four edges count as inside, so a point on an edge shared by two items is inside both and the
// caller's search order decides.
bool Contains(const PMRect& r, const PMPoint& p) {
  return p.X() >= r.Left() && p.X() <= r.Right() && p.Y() >= r.Top() && p.Y() <= r.Bottom();
}

// --- adornments ---

class AdornmentList : public CPMUnknown<IAdornmentList> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddAdornment(ClassID adornment, int32 order) override {
    // An adornment is held at most once. Adding it again changes nothing, not even its order; it
    // has to be removed first to get another place.
    for (const auto& entry : list_)
      if (entry.first == adornment) return;
    // Stable: after every entry of the same or a lower order.
    auto at = std::upper_bound(list_.begin(), list_.end(), order,
                               [](int32 o, const std::pair<ClassID, int32>& e) { return o < e.second; });
    // With orders 1, 2, 2, 5 in the list, a new 2 goes in at index 3, before the 5, so equals keep
    // the order in which they were added.
    list_.insert(at, {adornment, order});
  }
  ErrorCode RemoveAdornment(ClassID adornment) override {
    const auto found = std::find_if(list_.begin(), list_.end(), [&](const auto& e) { return e.first == adornment; });
    if (found == list_.end()) return kFailure;
    list_.erase(found);
    return kSuccess;
  }
  bool16 HasAdornment(ClassID adornment, int32 mask) const override {
    for (const auto& entry : list_) {
      if (entry.first != adornment) continue;
      // The list knows only class and order, so an adornment object is made for the moment to ask
      // which draw orders it takes part in. The first match settles the answer, as a class is in
      // the list only once.
      InterfacePtr<IAdornmentShape> shape(
          static_cast<IAdornmentShape*>(CreateObject(adornment, PMIID(IAdornmentShape::kDefaultIID))));
      return shape && (shape->GetDrawOrderBits() & mask) != 0;
    }
    return kFalse;
  }
  int32 GetCount() const override { return static_cast<int32>(list_.size()); }
  ClassID GetNthAdornment(int32 n) const override {
    return n >= 0 && n < GetCount() ? list_[static_cast<size_t>(n)].first : kInvalidClass;
  }

 private:
  // Class and order, kept sorted by order. DrawAdornments goes through it from the front, so
  // higher orders are drawn over lower ones.
  std::vector<std::pair<ClassID, int32>> list_;
};
CREATE_PMINTERFACE(AdornmentList, kAdornmentListImpl)

// Draws the object's adornments of one draw order. A plug-in's exception
// ends that adornment's drawing, not the view's.
void DrawAdornments(const UIDRef& object, int32 drawOrder, GraphicsData* gd, int32 flags) {
  InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(object);
  // The count is asked for again at each turn, so the loop still ends in the right place if
  // drawing changes the list. The shapes are made anew for each pass and carry nothing over from
  // one drawing to the next.
  for (int32 i = 0; list && i < list->GetCount(); ++i) {
    InterfacePtr<IAdornmentShape> shape(
        static_cast<IAdornmentShape*>(CreateObject(list->GetNthAdornment(i), PMIID(IAdornmentShape::kDefaultIID))));
    if (!shape) continue;
    try {
      if (!(shape->GetDrawOrderBits() & drawOrder) || !shape->WillDraw(object)) continue;
      if ((flags & IAdornmentShape::kPrinting) && !shape->WillPrint()) continue;
      // The save and restore around each adornment keep a colour or transform it sets from
      // reaching the next adornment or the item itself.
      gd->port->gsave();
      shape->DrawAdornment(object, drawOrder, gd, flags);
      gd->port->grestore();
    } catch (const std::exception&) {
      gd->port->grestore();
    }
  }
}

// --- drawing ---

PMString StoryText(IDataBase* db, UID content) {
  InterfacePtr<IStoryText> text(static_cast<IStoryText*>(db->Instantiate(content, IID_ISTORYTEXT)));
  return text ? text->GetText() : PMString();
}

std::string LinkedFile(IDataBase* db, UID frame) {
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(LayoutViewRootOf(db));
  // A link feeds the frame only if it is attached to the frame's own UID, as PlaceFile makes it.
  // The first one with a path wins; "" means that there is no file to show.
  const UIDList feeding = links ? links->GetLinksOfObject(frame) : UIDList();
  for (int32 i = 0; i < feeding.Length(); ++i) {
    InterfacePtr<ILink> link(static_cast<ILink*>(db->Instantiate(feeding[i], IID_ILINK)));
    const PMString path = link ? link->GetResourcePath() : PMString();
    if (!path.IsEmpty()) return path.GetUTF8String();
  }
  return std::string();
}

// The readable text of an RTF file: its words and line breaks, without its
// control words, its header's tables and its hidden groups ({\*...}). A
// Unicode escape (\uN) stands for its character, its stand-in after it
// dropped; a hex escape (\'hh) for that Latin-1 character.
PMString LayoutViewRtfText(const std::string& rtf) {
  // Gathered as UTF-16 units, since that is what the Unicode escape gives: a character beyond the
  // first 65536 comes as two escapes, one unit each.
  std::u16string text;
  // Per open group: whether its text is shown.
  std::vector<bool> shown{true};
  // How many of the following characters to drop, because a Unicode escape has already given the
  // real one. It is set to 1 after each shown escape and used up by a plain character or a hex
  // escape.
  int skipStandIn = 0;
  const auto showing = [&shown] { return shown.back(); };
  for (size_t i = 0; i < rtf.size();) {
    const char c = rtf[i];
    if (c == '{') {
      // A group inside a hidden one is hidden too, whatever it begins with.
      bool hide = !showing();
      // A destination group: the font and colour tables, the style sheet,
      // the document's information, the hidden ones.
      static const char* const kHidden[] = {"\\*", "\\fonttbl", "\\colortbl", "\\stylesheet", "\\info", "\\pict"};
      // A brace that is the last character is no trouble here: compare accepts a start equal to
      // the length and finds no match.
      for (const char* hidden : kHidden)
        if (rtf.compare(i + 1, std::char_traits<char>::length(hidden), hidden) == 0) hide = true;
      shown.push_back(!hide);
      ++i;
      continue;
    }
    if (c == '}') {
      // The bottom entry stays, so a closing brace too many cannot empty the list that showing()
      // reads from.
      if (shown.size() > 1) shown.pop_back();
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < rtf.size()) {
      const char next = rtf[i + 1];
      if (next == '\\' || next == '{' || next == '}') {
        if (showing()) text.push_back(static_cast<char16_t>(next));
        i += 2;
        continue;
      }
      if (next == '\'' && i + 3 < rtf.size()) {
        const unsigned value = static_cast<unsigned>(std::strtoul(rtf.substr(i + 2, 2).c_str(), nullptr, 16));
        if (showing() && skipStandIn == 0) text.push_back(static_cast<char16_t>(value));
        if (skipStandIn > 0) --skipStandIn;
        i += 4;
        continue;
      }
      if (!std::isalpha(static_cast<unsigned char>(next))) {
        // A control symbol: a hard space shows as one; the others (an
        // optional hyphen, a line end) show as nothing.
        if (next == '~' && showing()) text.push_back(u' ');
        i += 2;
        continue;
      }
      size_t end = i + 1;
      while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
      const std::string word = rtf.substr(i + 1, end - i - 1);
      size_t numberEnd = end;
      if (numberEnd < rtf.size() && rtf[numberEnd] == '-') ++numberEnd;
      while (numberEnd < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[numberEnd]))) ++numberEnd;
      const std::string number = rtf.substr(end, numberEnd - end);
      i = numberEnd;
      if (i < rtf.size() && rtf[i] == ' ') ++i;  // the control word's own delimiter
      // Tested only after i has moved on, so that a hidden word is still consumed whole and its
      // letters are not taken for text.
      if (!showing()) continue;
      if (word == "par" || word == "line") {
        text.push_back(u'\n');
      } else if (word == "tab") {
        text.push_back(u'\t');
      } else if (word == "u" && !number.empty()) {
        const long value = std::strtol(number.c_str(), nullptr, 10);
        // RTF writes the number as a signed 16-bit value, so units above 32767 come out negative:
        // -10179 + 65536 = 55357, the first half of a surrogate pair.
        text.push_back(static_cast<char16_t>(value < 0 ? value + 65536 : value));
        skipStandIn = 1;
      }
      continue;
    }
    ++i;
    if (c == '\r' || c == '\n') continue;
    if (skipStandIn > 0) {
      --skipStandIn;
      continue;
    }
    if (showing()) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  while (!text.empty() && (text.back() == u'\n' || text.back() == u' ')) text.pop_back();
  return PMString(text);
}

// The text of a placed text or story file, as the frame it feeds shows it;
// "" for a file of another kind or one that cannot be read. Read once per
// version of the file: a view paints far more often than the file changes.
PMString PlacedFileText(const std::string& path) {
  PMString ext = FileUtils::GetExtension(PMString(path));
  // Lowered so that RTF and rtf are taken alike in the comparisons below.
  ext.ToLower();
  const bool story = HostDocumentKinds::IsStoryFile(IDFile(path)) != kFalse;
  // An RTF file: a placed job's stand-in (its ID and name, while the job has
  // no file yet) among them.
  const bool rtf = ext == PMString("rtf");
  // Other kinds leave here before the file system is asked, which spares an image frame the cost
  // each time it is painted.
  if (!story && !rtf && ext != PMString("txt")) return PMString();
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  // The size is asked for only when the time was read, so error then tells of whichever call
  // failed. These overloads report through error instead of throwing; a missing file gives "".
  const auto size = error ? 0 : std::filesystem::file_size(path, error);
  if (error) return PMString();
  struct Read {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    PMString text;
  };
  // Pages are drawn for snapshots too, perhaps by a task other than the
  // view's painting: the files read are kept under a lock.
  static auto* mutex = new std::mutex;
  static auto* cache = new std::map<std::string, Read>;
  {
    // The lock covers only the lookup and, further down, the store, not the slow reading between
    // them. Two tasks may thus read the same file at once; the later store simply replaces the
    // earlier.
    std::lock_guard<std::mutex> lock(*mutex);
    const auto found = cache->find(path);
    // Both the time and the size have to match. A changed file misses here, is read again, and its
    // new text takes the old entry's place.
    if (found != cache->end() && found->second.written == written && found->second.size == size)
      return found->second.text;
  }
  PMString text;
  if (story) {
    // A story file holds its text as the text editor reads it.
    const std::unique_ptr<HostDocs::DataBase> db = HostDocs::ReadDocumentFile(IDFile(path), true);
    InterfacePtr<IInCopyStoryList> stories =
        db ? InstantiateInterface<IInCopyStoryList>(UIDRef(db.get(), db->GetRootUID())) : InterfacePtr<IInCopyStoryList>();
    InterfacePtr<IStoryText> storyText = stories && stories->GetUIDListLength() > 0
                                             ? InstantiateInterface<IStoryText>(stories->GetNthUIDRef(0))
                                             : InterfacePtr<IStoryText>();
    if (storyText) text = storyText->GetText();
  } else {
    // No frame shows more than the head of a long text file.
    constexpr std::streamsize kMostShown = 256 * 1024;
    std::ifstream in(path, std::ios::binary);
    // The buffer takes the whole file up to 262144 bytes. If fewer arrive than the size promised,
    // it is cut to what was really read.
    std::string bytes(static_cast<size_t>(std::min<std::uintmax_t>(size, kMostShown)), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) bytes.resize(static_cast<size_t>(in.gcount()));
    // A character cut at the end is left out whole.
    if (bytes.size() < size && !bytes.empty()) {
      const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
      // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last
      // character, whose value tells how long that character should be.
      size_t last = bytes.size() - 1;
      while (last > 0 && (at(last) & 0xC0) == 0x80) --last;
      // Say a three-byte character starts at 262142 and the buffer ends at 262144: 262142 + 3 is
      // past the end, so the text is cut to 262142 bytes. A character that ends exactly at the end
      // stays.
      const size_t length = at(last) >= 0xF0 ? 4 : at(last) >= 0xE0 ? 3 : at(last) >= 0xC0 ? 2 : 1;
      if (last + length > bytes.size()) bytes.resize(last);
    }
    text = rtf ? LayoutViewRtfText(bytes) : PMString(bytes);
  }
  std::lock_guard<std::mutex> lock(*mutex);
  // A session that placed very many files keeps only the latest ones' texts.
  if (cache->size() >= 256) cache->clear();
  (*cache)[path] = Read{written, size, text};
  return text;
}

// An item in page coordinates (the port's origin is the page's top-left).
void DrawItem(IDataBase* db, UID item, GraphicsData* gd, int32 flags, const UIDList& selected) {
  IGraphicsPort* port = gd->port;
  const UIDRef ref(db, item);
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(ref);
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(ref);
  if (!geometry) return;
  const PMRect b = geometry->GetStrokeBoundingBox();
  DrawAdornments(ref, IAdornmentShape::kBeforeShape, gd, flags);
  if (db->GetClass(item) == kGroupItemBoss) {
    // Children are drawn from the first up, so later ones cover earlier ones. They get an empty
    // selection: only the group as a whole shows handles. Their bounds are page coordinates like
    // the group's, so the port is not moved.
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
      DrawItem(db, hierarchy->GetChildUID(i), gd, flags, UIDList());
  } else {
    InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(ref);
    // The fill is a grey of 0 to 255 brought to the port's 0 to 1; an item without IPageItem takes
    // 128, about 0.5. It is painted first, so that text and picture lie on top.
    const PMReal grey = (pageItem ? pageItem->GetFillGrey() : 128) / 255.0;
    port->setrgbcolor(grey, grey, grey);
    port->fillrect(b);
    const UID content = pageItem ? pageItem->GetContentUID() : kInvalidUID;
    const std::string file = LinkedFile(db, item);
    const PMRect inset(b.Left() + 3, b.Top() + 3, b.Right() - 3, b.Bottom() - 3);
    const bool16 story = content != kInvalidUID && db->GetClass(content) == kStoryBoss;
    // The file is looked into only when no story is the content, so a story wins over a linked
    // file. Empty text, whether from another kind of file or an empty or unreadable one, sends the
    // file on to the image branch.
    const PMString placedText = story || file.empty() ? PMString() : PlacedFileText(file);
    if (story) {
      port->setrgbcolor(0, 0, 0);
      port->drawtext(inset, StoryText(db, content), 10.0);
    } else if (!placedText.IsEmpty()) {
      // A text or story file placed into the frame: its text, as a placed
      // article shows, cut at the frame's edges (the port draws no text past
      // the rectangle it is given).
      port->setrgbcolor(0, 0, 0);
      port->drawtext(inset, placedText, 10.0);
    } else if (!file.empty()) {
      port->drawimagefile(file, b);
    }
    // Asked of the document's root, under which the view state is kept. Groups do not come this
    // way, so they show no edge of their own, only those of their members.
    if (HostLayoutView::AreFrameEdgesShown(UIDRef(db, db->GetRootUID()))) {
      port->setrgbcolor(0.2, 0.2, 0.2);
      port->strokerect(b, 0.5);
    }
  }
  if (selected.Contains(item)) {
    // Handles: the frame's edge and its corners in the selection's blue,
    // the same size whatever the zoom.
    const PMReal h = 3.0 / gd->zoom;
    port->setrgbcolor(0.1, 0.35, 0.95);
    port->strokerect(b, 1.5 / gd->zoom);
    for (const PMPoint& c : {PMPoint(b.Left(), b.Top()), PMPoint(b.Right(), b.Top()), PMPoint(b.Left(), b.Bottom()),
                             PMPoint(b.Right(), b.Bottom())})
      port->fillrect(PMRect(c.X() - h, c.Y() - h, c.X() + h, c.Y() + h));
  }
  DrawAdornments(ref, IAdornmentShape::kAfterShape, gd, flags);
}

// Expects the port's origin at the page's top-left corner; Draw moves it there first. Later steps
// cover earlier ones: paper, adornments before the shape, items, the page's outline, adornments
// after it.
void DrawPageAt(IDataBase* db, UID page, GraphicsData* gd, int32 flags) {
  IGraphicsPort* port = gd->port;
  InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(db->Instantiate(page, IID_IGEOMETRY)));
  const PMRect size = geometry ? geometry->GetStrokeBoundingBox() : PMRect();
  const PMRect paper(0, 0, size.Width(), size.Height());
  port->setrgbcolor(1, 1, 1);
  port->fillrect(paper);
  const UIDRef pageRef(db, page);
  DrawAdornments(pageRef, IAdornmentShape::kBeforeShape, gd, flags);
  // Handles are left out of snapshots. A selection from another database is dropped too, because
  // its UIDs could match items here by mere chance.
  const UIDList selected = (flags & IAdornmentShape::kSnapshot) || HostSelection::GetSelectedItems().GetDataBase() != db
                               ? UIDList()
                               : HostSelection::GetSelectedItems();
  const UIDList items = HostLayoutView::GetItemsInDrawOrder(pageRef);
  for (int32 i = 0; i < items.Length(); ++i) DrawItem(db, items[i], gd, flags, selected);
  port->setrgbcolor(0, 0, 0);
  port->strokerect(paper, 1.0 / gd->zoom);
  DrawAdornments(pageRef, IAdornmentShape::kAfterShape, gd, flags);
}

// --- the layout utilities ---

class LayoutUIUtils : public CPMUnknown<ILayoutUIUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetFrontDocument() const override { return FrontDoc(); }
  bool16 HasFrontLayout() const override { return StateOf(FrontDoc()) != nullptr; }
  // Takes a reference to any object in the document and goes by the root, since StateOf knows a
  // view only by that.
  void InvalidateViews(const UIDRef& doc) override { Invalidate(LayoutViewRootOf(doc.GetDataBase()), kFalse); }
  void InvalidateFrontView(bool16 now) override { Invalidate(FrontDoc(), now); }
  PMPoint GlobalToPasteboard(const PMPoint& viewPoint) const override {
    return HostLayoutView::ViewToPasteboard(FrontDoc(), viewPoint);
  }
  UIDRef HitTest(const PMPoint& point) const override {
    const UIDRef doc = FrontDoc();
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    for (int32 p = 0; pages && p < pages->GetPageCount(); ++p) {
      const UID page = pages->GetNthPageUID(p);
      const UIDList items = HostLayoutView::GetItemsInDrawOrder(UIDRef(db, page));
      // From the last item drawn down to the first, so where items overlap the one on top is hit.
      // Pages are tried in their own order, and the first page with a hit ends the search.
      for (int32 i = items.Length() - 1; i >= 0; --i)
        if (Contains(HostLayoutView::GetPasteboardBounds(items.GetRef(i)), point)) return items.GetRef(i);
    }
    return kInvalidUIDRef;
  }
  UIDRef GetSpreadUnderPoint(const PMPoint& point) const override {
    const UIDRef doc = FrontDoc();
    if (!StateOf(doc)) return kInvalidUIDRef;
    InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(doc);
    InterfacePtr<ISpread> root = InstantiateInterface<ISpread>(doc);
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    if (!spreads || !root || !pages) return kInvalidUIDRef;
    // The page nearest the point, then the spread whose run holds it.
    std::vector<PMRect> bounds;
    int32 nearest = -1;
    double best = 0;
    for (int32 p = 0; p < pages->GetPageCount(); ++p) {
      PMRect b;
      if (!root->GetPagePasteboardBounds(pages->GetNthPageUID(p), b)) continue;
      // The distance to the page along one axis, 0 between its edges: for a page from 0 to 100 and
      // a point at 130 this is max(-130, 0, 30) = 30. Comparing squares below gives the same
      // nearest page without a root.
      const double dx = std::max({double(b.Left()) - point.X(), 0.0, double(point.X()) - b.Right()});
      const double dy = std::max({double(b.Top()) - point.Y(), 0.0, double(point.Y()) - b.Bottom()});
      const double d = dx * dx + dy * dy;
      // Only a strictly smaller distance replaces the nearest page, so at equal distance the
      // earlier page stays.
      if (nearest < 0 || d < best) nearest = p, best = d;
    }
    if (nearest < 0) return kInvalidUIDRef;
    // Takes the last spread whose first page is not past the nearest one. With spreads beginning
    // at pages 0, 1 and 3 and page 2 nearest, the spread beginning at 1 is found. This relies on
    // spreads being listed in page order.
    UID found = spreads->GetNthSpreadUID(0);
    for (int32 s = 1; s < spreads->GetSpreadCount(); ++s) {
      InterfacePtr<ISpread> spread(static_cast<ISpread*>(doc.GetDataBase()->Instantiate(spreads->GetNthSpreadUID(s), IID_ISPREAD)));
      if (spread && pages->GetPageIndex(spread->GetNthPageUID(0)) <= nearest) found = spreads->GetNthSpreadUID(s);
    }
    return UIDRef(doc.GetDataBase(), found);
  }

  static void Invalidate(const UIDRef& doc, bool16 now) { HostLayoutView::InvalidateViews(doc, now); }
};
CREATE_PMINTERFACE(LayoutUIUtils, kLayoutUIUtilsImpl)

const bool gLayoutViewBossesRegistered = [] {
  // Frames, groups and pages share this one entry, which lets DrawAdornments treat all three
  // alike.
  const BossInterfaceEntry adornments{PMIID(IAdornmentList::kDefaultIID), kAdornmentListImpl};
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kUtilsBoss, "kUtilsBoss", {{PMIID(ILayoutUIUtils::kDefaultIID), kLayoutUIUtilsImpl}}},
                  {kPageItemBoss, "kPageItemBoss", {adornments}},
                  {kGroupItemBoss, "kGroupItemBoss", {adornments}},
                  {kPageBoss, "kPageBoss", {adornments}},
              });
  return true;
}();

}  // namespace

namespace HostLayoutView {

bool16 HasView(const UIDRef& doc) { return StateOf(doc) != nullptr; }

UIDRef FrontLayout() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  // The front document is passed on only if it has a view; with a story document in front the
  // result is kInvalidUIDRef, not the next layout behind it.
  const UIDRef front = docs ? docs->GetFrontDoc() : kInvalidUIDRef;
  return HasView(front) ? front : kInvalidUIDRef;
}

PMReal GetZoom(const UIDRef& doc) {
  const ViewState* s = StateOf(doc);
  return s ? s->zoom : PMReal(1.0);
}

void SetZoom(const UIDRef& doc, PMReal zoom) {
  if (ViewState* s = StateOf(doc)) {
    // Held between 0.1 and 8, so the divisions by zoom in ViewToPasteboard and in the drawing do
    // not meet 0.
    s->zoom = std::clamp(zoom.GetValue(), 0.1, 8.0);
    LayoutUIUtils::Invalidate(doc, kFalse);
  }
}

PMPoint GetScroll(const UIDRef& doc) {
  const ViewState* s = StateOf(doc);
  return s ? s->scroll : PMPoint(0.0, 0.0);
}

// The point is taken as given, without a limit, so a view may be scrolled past its pages.
void SetScroll(const UIDRef& doc, const PMPoint& topLeft) {
  if (ViewState* s = StateOf(doc)) {
    s->scroll = topLeft;
    LayoutUIUtils::Invalidate(doc, kFalse);
  }
}

PMPoint ViewToPasteboard(const UIDRef& doc, const PMPoint& v) {
  const PMReal zoom = GetZoom(doc);
  const PMPoint scroll = GetScroll(doc);
  // The margin is in view units and comes off before the zoom is undone. With zoom 2 and a scroll
  // of 100, a point 40 past the margin lies at 40 / 2 + 100 = 120. Without a view, zoom 1 and
  // scroll 0 apply.
  return PMPoint((v.X() - kViewMargin) / zoom + scroll.X(), (v.Y() - kViewMargin) / zoom + scroll.Y());
}

PMPoint PasteboardToView(const UIDRef& doc, const PMPoint& p) {
  const PMReal zoom = GetZoom(doc);
  const PMPoint scroll = GetScroll(doc);
  // The exact reverse of ViewToPasteboard: (120 - 100) * 2 puts the point 40 past the margin
  // again. Change the two together, or hits and drops land away from what is drawn.
  return PMPoint((p.X() - scroll.X()) * zoom + kViewMargin, (p.Y() - scroll.Y()) * zoom + kViewMargin);
}

PMRect GetPagesBounds(const UIDRef& doc) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  PMRect all;
  // Tells whether all holds a page yet. The first page replaces the unset rectangle instead of
  // joining it; with no page found the default rectangle is returned.
  bool any = false;
  for (int32 p = 0; pages && p < pages->GetPageCount(); ++p) {
    PMRect b;
    if (!PageBounds(doc.GetDataBase(), pages->GetNthPageUID(p), &b)) continue;
    all = any ? PMRect(std::min(all.Left(), b.Left()), std::min(all.Top(), b.Top()), std::max(all.Right(), b.Right()),
                       std::max(all.Bottom(), b.Bottom()))
              : b;
    any = true;
  }
  return all;
}

UIDList GetItemsInDrawOrder(const UIDRef& page) {
  IDataBase* db = page.GetDataBase();
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(LayoutViewRootOf(db));
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(LayoutViewRootOf(db));
  if (!spread || !pages) return UIDList(db);
  UIDList items = spread->GetItemsOnPage(pages->GetPageIndex(page.GetUID()));
  // A list without a database is swapped for an empty one tied to db, so callers always get a list
  // that belongs to the page's document.
  return items.GetDataBase() ? items : UIDList(db);
}

PMRect GetPasteboardBounds(const UIDRef& item) {
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(item);
  InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(item);
  PMRect page;
  if (!geometry || !pageItem || !PageBounds(item.GetDataBase(), pageItem->GetPageUID(), &page)) return PMRect();
  // An item's own bounds count from its page's top-left corner, so adding the page's place gives
  // pasteboard coordinates. An item 10 from the left of a page at 600 starts at 610.
  return Offset(geometry->GetStrokeBoundingBox(), page.Left(), page.Top());
}

void Draw(const UIDRef& doc, IGraphicsPort* port, int32 flags) {
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  if (!port || !pages) return;
  // The zoom is passed along only so that outlines and handles can keep their size. The port is
  // not scaled here; that has to be done before the call.
  GraphicsData gd{port, GetZoom(doc)};
  for (int32 p = 0; p < pages->GetPageCount(); ++p) {
    PMRect b;
    const UID page = pages->GetNthPageUID(p);
    if (!PageBounds(db, page, &b)) continue;
    port->gsave();
    // Moves the origin to the page's corner for DrawPageAt. The restore after it undoes the move,
    // so that the shifts of several pages do not add up.
    port->translate(b.Left(), b.Top());
    DrawPageAt(db, page, &gd, flags);
    port->grestore();
  }
}

void DrawPage(const UIDRef& page, IGraphicsPort* port, int32 flags) {
  if (!port || !page.GetDataBase()) return;
  // Draws one page by itself, with its corner at the port's origin and at zoom 1, whatever the
  // document's view is set to.
  GraphicsData gd{port, 1.0};
  port->gsave();
  DrawPageAt(page.GetDataBase(), page.GetUID(), &gd, flags);
  port->grestore();
}

int32 CountInvalidations(const UIDRef& doc) {
  const ViewState* s = StateOf(doc);
  return s ? s->invalidations : 0;
}

void SetInvalidateCallback(std::function<void(const UIDRef&, bool16)> callback) {
  // Replaces the callback set before, so there is one at a time; an empty function turns the
  // notices off while the counting goes on.
  InvalidateCallback() = std::move(callback);
}

void InvalidateViews(const UIDRef& doc, bool16 now) {
  ViewState* state = StateOf(doc);
  if (!state) return;
  // Counted before the callback runs, so a callback that asks for the count sees this invalidation
  // included. A document without a view is neither counted nor reported.
  ++state->invalidations;
  if (InvalidateCallback()) InvalidateCallback()(doc, now);
}

bool16 AreFrameEdgesShown(const UIDRef& doc) {
  // Any object's reference will do, since the root is looked up from it. A document without a view
  // answers kTrue, the same as the default of a new view.
  const ViewState* state = StateOf(LayoutViewRootOf(doc.GetDataBase()));
  return state ? state->frameEdges : kTrue;
}

void ShowFrameEdges(const UIDRef& doc, bool16 shown) {
  const UIDRef root = LayoutViewRootOf(doc.GetDataBase());
  ViewState* state = StateOf(root);
  // Setting what is already set leaves early and causes no redraw.
  if (!state || state->frameEdges == shown) return;
  state->frameEdges = shown;
  InvalidateViews(root, kFalse);
}

}  // namespace HostLayoutView

namespace PersistUtil {
void PreDirty(const IPMUnknown* object) {
  UID uid = kInvalidUID;
  // Objects that belong to no document database are passed over. For the others the object is
  // first recorded as touched, then the view of its whole document is invalidated for a later
  // redraw.
  HostDocs::DataBase* db = HostDocs::OwnerOf(object, &uid);
  if (!db) return;
  HostDocs::Touch(object);
  HostLayoutView::InvalidateViews(LayoutViewRootOf(db), kFalse);
}
}  // namespace PersistUtil

namespace HostRuntime {
// Zoom, scroll, counts and frame edges go back to their defaults the next time a view is asked
// about. The invalidate callback is kept. Pointers from StateOf do not outlive this call.
void ResetLayoutViews() { Views().clear(); }
}  // namespace HostRuntime
