#include "QtDockState.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

// The markers and numbers of the form (big-endian, as QDataStream writes).
constexpr int32_t kQtDockStateVersionMarker = 0xff;
constexpr unsigned char kQtDockStateDocksMarker = 0xfd;
constexpr unsigned char kQtDockStateFloatingTabsMarker = 0xf9;
constexpr unsigned char kQtDockStateToolBarsMarker = 0xfe;
constexpr unsigned char kQtDockStateToolBarsMarkerEx = 0xfc;
constexpr unsigned char kQtDockStateSequenceMarker = 0xfc;
constexpr unsigned char kQtDockStateTabMarker = 0xfa;
constexpr unsigned char kQtDockStateWidgetMarker = 0xfb;
constexpr int32_t kQtDockStateSides = 4;  // left, right, top, bottom
// Far beyond any window: a size, place or count past it is no window's.
constexpr int32_t kQtDockStateMaxExtent = 1 << 15;
// Docks nest a few levels deep at most (an area split, a split in that).
constexpr int kQtDockStateMaxDepth = 16;

class QtDockStateReader {
 public:
  explicit QtDockStateReader(const QByteArray& bytes)
      : at_(reinterpret_cast<const unsigned char*>(bytes.constData())), end_(at_ + bytes.size()) {}

  bool AtEnd() const { return at_ == end_; }
  size_t Left() const { return static_cast<size_t>(end_ - at_); }

  bool Byte(unsigned char* value) {
    if (Left() < 1) return false;
    *value = *at_++;
    return true;
  }
  bool Int(int32_t* value) {
    if (Left() < 4) return false;
    const uint32_t bits = (uint32_t(at_[0]) << 24) | (uint32_t(at_[1]) << 16) | (uint32_t(at_[2]) << 8) | at_[3];
    at_ += 4;
    *value = static_cast<int32_t>(bits);
    return true;
  }
  // A size or place: within reach of any screen.
  bool Extent() {
    int32_t value = 0;
    return Int(&value) && value >= -kQtDockStateMaxExtent && value <= kQtDockStateMaxExtent;
  }
  bool Extents(int n) {
    for (int i = 0; i < n; ++i)
      if (!Extent()) return false;
    return true;
  }
  // An item's place and size in its sequence, then two numbers Qt writes
  // for it and reads past (its least and greatest size, the greatest the
  // sum of its docks' and so past any extent).
  bool ItemPlace() {
    int32_t ignored = 0;
    return Extents(2) && Int(&ignored) && Int(&ignored);
  }
  // A count of parts that are each at least `partBytes` long: no more than
  // the bytes left could hold.
  bool Count(size_t partBytes, int32_t* value) {
    return Int(value) && *value >= 0 && static_cast<size_t>(*value) <= Left() / partBytes;
  }
  // A string as QDataStream writes it (its byte length, then UTF-16): the
  // raw bytes, "" for the null string.
  bool String(std::string* value) {
    int32_t length = 0;
    if (!Int(&length)) return false;
    value->clear();
    if (length == -1) return true;
    if (length < 0 || length % 2 != 0 || static_cast<size_t>(length) > Left()) return false;
    value->assign(reinterpret_cast<const char*>(at_), static_cast<size_t>(length));
    at_ += length;
    return true;
  }

  // One dock area's contents: a sequence or a tab group of docks and nested
  // sequences.
  bool AreaContents(int depth) {
    if (depth > kQtDockStateMaxDepth) return false;
    unsigned char marker = 0;
    if (!Byte(&marker)) return false;
    int32_t current = -1;
    const bool tabbed = marker == kQtDockStateTabMarker;
    if (!tabbed && marker != kQtDockStateSequenceMarker) return false;
    if (tabbed && !Int(&current)) return false;
    unsigned char orientation = 0;
    if (!Byte(&orientation) || (orientation != 1 && orientation != 2)) return false;  // across, down
    int32_t items = 0;
    if (!Count(17, &items)) return false;  // a marker and four numbers at least
    if (tabbed && (current < -1 || current >= items)) return false;
    for (int32_t i = 0; i < items; ++i) {
      unsigned char kind = 0;
      if (!Byte(&kind)) return false;
      if (kind == kQtDockStateWidgetMarker) {
        std::string name;
        unsigned char flags = 0;
        if (!String(&name) || !Byte(&flags) || (flags & ~3u) != 0) return false;  // shown, floating
        // Each dock is in one place only.
        if (!name.empty() && !names_.insert(name).second) return false;
        // A floating dock's place on the screen, else its place in here.
        if ((flags & 2) ? !Extents(4) : !ItemPlace()) return false;
      } else if (kind == kQtDockStateSequenceMarker) {
        if (!ItemPlace() || !AreaContents(depth + 1)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  bool Docks() {
    int32_t areas = 0;
    if (!Count(12, &areas) || areas > kQtDockStateSides) return false;
    std::set<int32_t> sides;
    for (int32_t i = 0; i < areas; ++i) {
      int32_t side = -1;
      if (!Int(&side) || side < 0 || side >= kQtDockStateSides || !sides.insert(side).second) return false;
      if (!Extents(2) || !AreaContents(0)) return false;
    }
    // The central widget's size, then which area holds each corner.
    if (!Extents(2)) return false;
    for (int corner = 0; corner < 4; ++corner) {
      int32_t area = 0;
      if (!Int(&area) || (area != 1 && area != 2 && area != 4 && area != 8)) return false;
    }
    return true;
  }

  bool ToolBars(bool packedTwice) {
    int32_t lines = 0;
    if (!Count(8, &lines)) return false;
    for (int32_t line = 0; line < lines; ++line) {
      int32_t side = -1, bars = 0;
      if (!Int(&side) || side < 0 || side >= kQtDockStateSides || !Count(13, &bars)) return false;
      for (int32_t bar = 0; bar < bars; ++bar) {
        std::string name;
        unsigned char shown = 0;
        int32_t geometry = 0;
        if (!String(&name) || !Byte(&shown) || !Extents(2) || !Int(&geometry)) return false;
        if (packedTwice && !Int(&geometry)) return false;
      }
    }
    return true;
  }

  bool State() {
    int32_t marker = 0, version = -1;
    if (!Int(&marker) || marker != kQtDockStateVersionMarker || !Int(&version) || version != 0) return false;
    bool docks = false, toolBars = false;
    while (!AtEnd()) {
      unsigned char section = 0;
      if (!Byte(&section)) return false;
      if (section == kQtDockStateDocksMarker && !docks) {
        docks = true;
        if (!Docks()) return false;
      } else if (section == kQtDockStateFloatingTabsMarker) {
        if (!Extents(4) || !AreaContents(0)) return false;
      } else if ((section == kQtDockStateToolBarsMarker || section == kQtDockStateToolBarsMarkerEx) && !toolBars) {
        toolBars = true;
        if (!ToolBars(section == kQtDockStateToolBarsMarkerEx)) return false;
      } else {
        return false;
      }
    }
    // Without its docks' part Qt would take every dock out of the window
    // (with it, Qt puts a dock the part does not name back where it was).
    return docks;
  }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
  std::set<std::string> names_;
};

}  // namespace

namespace HostUIQt {

bool IsDockStateWellFormed(const QByteArray& state) { return QtDockStateReader(state).State(); }

}  // namespace HostUIQt
