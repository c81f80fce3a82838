// The widget kinds of the palette and the job dialogs: list boxes of row
// views, radio clusters, text editors, image views, splitters, scrolling
// panels with their panoramas and scroll bars, column headers and file
// choosers; their data, notices and dump values. Headless; a UI back end
// mirrors them.
#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "CPMUnknown.h"
#include "CPanorama.h"
#include "ComponentModel.h"
#include "HostSaveCommands.h"
#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IInterfaceFonts.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IScrollBarControlData.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "InterfacePtr.h"
#include "PNGArt.h"
#include "UIInternal.h"

namespace {

// Sends a change notice through the subject on the widget's own boss. A boss without a subject
// sends nothing. The callers store their new state first, because an observer may read it back
// during the call.
void WidgetsKindsTell(const IPMUnknown* widget, ClassID change, PMIID protocol, void* changedBy = nullptr) {
  InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, changedBy);
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A
// plain cast would cut 99.9 down to 99 and let widths and positions creep smaller each time they
// are read and set again.
int32 WidgetsKindsWhole(PMReal value) { return static_cast<int32>(std::lround(value.GetValue())); }

// --- list boxes: the rows are the list's panel children ----------------------

class ViewListBoxControlData : public CPMUnknown<IViewListBoxControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  // An empty list returns early, so clearing twice sends one notice at most. The rows live in the
  // panel interface of the same boss and this class keeps no list of its own, so the two cannot
  // disagree.
  void Clear(bool16 invalidate, bool16 notify) override {
    InterfacePtr<IPanelControlData> rows(this, IID_IPANELCONTROLDATA);
    if (!rows || rows->Length() == 0) return;
    rows->ReleaseAll(invalidate);
    if (notify) WidgetsKindsTell(this, kListBoxRowsChangedMessage, IID_IVIEWLISTBOXCONTROLDATA);
  }
  // A null row is dropped without a notice. The index goes to the panel's AddWidget as it is,
  // unlike in Remove, which checks its range here first.
  void Add(IControlView* row, int32 index, bool16 invalidate, bool16 notify) override {
    InterfacePtr<IPanelControlData> rows(this, IID_IPANELCONTROLDATA);
    if (!rows || !row) return;
    rows->AddWidget(row, index, invalidate);
    if (notify) WidgetsKindsTell(this, kListBoxRowsChangedMessage, IID_IVIEWLISTBOXCONTROLDATA);
  }
  // An index outside 0 to Length() - 1 changes nothing and sends nothing, so observers hear of a
  // removal after a row was really taken out.
  void Remove(int32 index, bool16 invalidate, bool16 notify) override {
    InterfacePtr<IPanelControlData> rows(this, IID_IPANELCONTROLDATA);
    if (!rows || index < 0 || index >= rows->Length()) return;
    rows->RemoveWidget(index, invalidate);
    if (notify) WidgetsKindsTell(this, kListBoxRowsChangedMessage, IID_IVIEWLISTBOXCONTROLDATA);
  }
  int32 Length() const override {
    InterfacePtr<IPanelControlData> rows(this, IID_IPANELCONTROLDATA);
    return rows ? rows->Length() : 0;
  }
  IControlView* Get(int32 index) const override {
    InterfacePtr<IPanelControlData> rows(this, IID_IPANELCONTROLDATA);
    return rows ? rows->GetWidget(index) : nullptr;
  }
  // Gives -1 when the boss has no panel interface. Otherwise the answer is the panel's own.
  int32 GetIndex(const IControlView* row) const override {
    InterfacePtr<IPanelControlData> rows(this, IID_IPANELCONTROLDATA);
    return rows ? rows->GetIndex(row) : -1;
  }
};
// Ties the class to the implementation ID that the boss tables near the end of the file name. A
// class without this line could not be made for a boss.
CREATE_PMINTERFACE(ViewListBoxControlData, kViewListBoxControlDataImpl)

// --- image views ------------------------------------------------------------

class WidgetFileData : public CPMUnknown<ISysFileData> {
 public:
  using CPMUnknown::CPMUnknown;
  // Compares paths, not file contents: setting the same path again is silent, even if the picture
  // on disk has changed meanwhile. The new file is stored before Changed is called, so whoever
  // reacts to it reads the new one.
  void Set(const IDFile& file) override {
    if (file.GetPath() == file_.GetPath()) return;
    file_ = file;
    HostUIInternal::Changed(this, WidgetAspect::kValue);
  }
  IDFile GetSysFile() const override { return file_; }

 private:
  IDFile file_;
};
CREATE_PMINTERFACE(WidgetFileData, kWidgetFileDataImpl)

std::map<std::pair<PluginID, int32>, std::string>& Icons() {
  // A static inside the function is built at the first call, so icons may be registered while
  // other global objects are still being set up. The key is the plug-in together with the resource
  // ID, so two plug-ins can use the same ID.
  static std::map<std::pair<PluginID, int32>, std::string> icons;
  return icons;
}

// --- splitters ----------------------------------------------------------------

class SplitterPanelControlData : public CPMUnknown<ISplitterPanelControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 GetOrientation() const override { return beside_; }
  // True puts the panes side by side, with the position counted along x; false puts one above the
  // other, with the position counted along y. Frames do not change here: SplitterControl::Layout
  // reads the flag when it next runs.
  void SetOrientation(bool16 beside) override { beside_ = beside ? kTrue : kFalse; }
  int32 GetSplitterPosition() const override { return position_; }
  // Records the flag and shows or hides the pane's view, but divides no frames. A caller must
  // follow with SplitterControl::Layout so that the first pane takes or gives back the room. The
  // position is left alone, so the divider returns to where it stood.
  void ShowSecondPane(bool16 show) override {
    secondShown_ = show ? kTrue : kFalse;
    InterfacePtr<IPanelControlData> panes(this, IID_IPANELCONTROLDATA);
    if (IControlView* second = panes ? panes->GetWidget(1) : nullptr) second->Show(secondShown_);
  }
  void HideSecondPane() override { ShowSecondPane(kFalse); }
  bool16 IsSecondPaneShown() const override { return secondShown_; }
  // The splitter control moves the position.
  void Place(int32 position) { position_ = position; }

 private:
  bool16 beside_ = kFalse;
  int32 position_ = -1;  // not placed yet: half the frame at the first layout
  bool16 secondShown_ = kTrue;
};
CREATE_PMINTERFACE(SplitterPanelControlData, kSplitterPanelControlDataImpl)

class SplitterControl : public CPMUnknown<ISplitterControl> {
 public:
  using CPMUnknown::CPMUnknown;
  // Stores the position after Clamp and moves no pane. The mouse handling calls Layout right after
  // it, without a notice while the drag goes on and with one when the button is released.
  void SetSplitterPosition(int32 position) override {
    if (SplitterPanelControlData* data = Data()) data->Place(Clamp(position, *data));
  }
  // Turns the stored position into pane frames. The position is limited again here because the
  // frame or a pane's least size may have changed since it was set, and the limited value is
  // stored, so a splitter made smaller and then larger keeps the smaller position.
  void Layout(bool16 invalidate, bool16 notify) override {
    SplitterPanelControlData* data = Data();
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panes(this, IID_IPANELCONTROLDATA);
    if (!data || !view || !panes) return;
    const PMRect frame = view->GetFrame();
    const int32 extent = Extent(*data, frame);
    // A negative position means none was chosen yet, so the divider starts in the middle: a frame
    // 300 long gives 150, before the panes' least sizes are applied.
    if (data->GetSplitterPosition() < 0) data->Place(extent / 2);
    const int32 position = Clamp(data->GetSplitterPosition(), *data);
    data->Place(position);
    const bool beside = data->GetOrientation();
    const PMReal w = frame.Width(), h = frame.Height();
    IControlView* first = panes->GetWidget(0);
    IControlView* second = panes->GetWidget(1);
    // The second pane can be out of sight in two ways, by the splitter's flag or by its own view
    // being hidden. Either way the first pane gets the whole frame, with no strip left for a
    // divider.
    const bool secondShown = second && data->IsSecondPaneShown() && second->IsVisible();
    if (first) {
      if (!secondShown) first->SetFrame(PMRect(0, 0, w, h), invalidate);
      else if (beside) first->SetFrame(PMRect(0, 0, position, h), invalidate);
      else first->SetFrame(PMRect(0, 0, w, position), invalidate);
    }
    if (second && secondShown) {
      // The second pane starts after the divider and runs to the frame's end. The divider thus
      // covers position up to position + kDividerSize, the same strip in which a mouse press takes
      // hold of it.
      const int32 start = position + ISplitterPanelControlData::kDividerSize;
      if (beside) second->SetFrame(PMRect(start, 0, w, h), invalidate);
      else second->SetFrame(PMRect(0, start, w, h), invalidate);
    }
    if (notify) WidgetsKindsTell(this, kSplitterMovedMessage, IID_ISPLITTERPANELCONTROLDATA);
  }

 private:
  SplitterPanelControlData* Data() const {
    // The InterfacePtr gives up its reference on return, so the result is borrowed and good while
    // the boss lives. The cast holds as long as a boss with this control also uses
    // kSplitterPanelControlDataImpl for its data; pairing it with another implementation would
    // make Place write into a foreign object.
    InterfacePtr<ISplitterPanelControlData> data(this, IID_ISPLITTERPANELCONTROLDATA);
    // The host's own implementation: the position is set through it.
    return static_cast<SplitterPanelControlData*>(data.get());
  }
  static int32 Extent(const ISplitterPanelControlData& data, const PMRect& frame) {
    return WidgetsKindsWhole(data.GetOrientation() ? frame.Width() : frame.Height());
  }
  // The least extent a pane's view allows along the splitter's axis (0 for
  // a pane of any size, or one not shown).
  static int32 Least(IControlView* pane, const ISplitterPanelControlData& data) {
    if (!pane || !pane->IsVisible()) return 0;
    // Asking the view to constrain a size of 0 by 0 brings back the smallest size it accepts. The
    // axis then picks width or height, and a negative answer counts as 0.
    const PMPoint least = pane->ConstrainDimensions(PMPoint(0, 0));
    return std::max(WidgetsKindsWhole(data.GetOrientation() ? least.X() : least.Y()), 0);
  }
  // Within the frame, and each shown pane at least as large as its view
  // allows: dragged past that, a pane laid out rows that need a width
  // (a label, a value, a button at the right) narrower than they fit, and
  // its buttons slid over its texts. Where the frame holds less than both
  // need, the second pane keeps its least.
  int32 Clamp(int32 position, const ISplitterPanelControlData& data) const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const int32 extent = view ? Extent(data, view->GetFrame()) : 0;
    // A frame not laid out yet takes the position as it is.
    if (extent <= 0) return std::max(position, 0);
    InterfacePtr<IPanelControlData> panes(this, IID_IPANELCONTROLDATA);
    IControlView* first = panes && panes->Length() > 0 ? panes->GetWidget(0) : nullptr;
    IControlView* second = panes && panes->Length() > 1 && data.IsSecondPaneShown() ? panes->GetWidget(1) : nullptr;
    // The furthest the divider may go. With an extent of 200, a divider of 6 and least sizes of 80
    // and 50, this is 144 and the position stays within 80 to 144. If the second pane needs 150
    // instead, it is 44.
    const int32 last =
        std::max(extent - static_cast<int32>(ISplitterPanelControlData::kDividerSize) - Least(second, data), 0);
    // The lower limit is itself held to the upper one, since std::clamp needs its limits in order.
    // With a first pane needing 80 and an upper limit of 44, both limits become 44 and the first
    // pane gets less than it asks for.
    return std::clamp(position, std::min(Least(first, data), last), last);
  }
};
CREATE_PMINTERFACE(SplitterControl, kSplitterControlImpl)

// --- scroll bars ----------------------------------------------------------------

class ScrollBarControlData : public CPMUnknown<IScrollBarControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetValue() const override { return value_; }
  // The value is brought into the range before it is compared, so pushing a bar past its end again
  // and again sends no more notices. With a range of 0 to 120, 150 becomes 120. Until SetRange is
  // called the range is 0 to 0 and any value becomes 0, so the range must be set first.
  void SetValue(int32 value, bool16, bool16 notify) override {
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == value_) return;
    value_ = value;
    HostUIInternal::Changed(this, WidgetAspect::kValue);
    if (notify) WidgetsKindsTell(this, kScrollBarChangedMessage, IID_ISCROLLBARCONTROLDATA);
  }
  int32 GetMinimum() const override { return min_; }
  int32 GetMaximum() const override { return max_; }
  int32 GetPageSize() const override { return page_; }
  // A maximum below the minimum is raised to it, which leaves a bar with nowhere to go and keeps
  // the limits in order for std::clamp. The value may move to fit the new range, but no
  // kScrollBarChangedMessage is sent for that; the display is told through Changed.
  void SetRange(int32 minimum, int32 maximum, int32 pageSize, bool16) override {
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    page_ = std::max(pageSize, 0);
    value_ = std::clamp(value_, min_, max_);
    HostUIInternal::Changed(this, WidgetAspect::kValue);
  }

 private:
  int32 value_ = 0, min_ = 0, max_ = 0, page_ = 0;
};
CREATE_PMINTERFACE(ScrollBarControlData, kScrollBarControlDataImpl)

// --- column headers -----------------------------------------------------------

class ColumnHeaderData : public CPMUnknown<IColumnHeaderData> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetColumnCount() const override {
    InterfacePtr<IPanelControlData> columns(this, IID_IPANELCONTROLDATA);
    return columns ? columns->Length() : 0;
  }
  // Widths are read from the column views' frames and are not stored apart, so whatever sets a
  // column's frame also changes what this returns. Gutters are not part of a width.
  std::vector<int32> GetColumnWidths() const override {
    std::vector<int32> widths;
    InterfacePtr<IPanelControlData> columns(this, IID_IPANELCONTROLDATA);
    for (int32 i = 0; columns && i < columns->Length(); ++i) widths.push_back(WidgetsKindsWhole(columns->GetWidget(i)->GetFrame().Width()));
    return widths;
  }
  // Starts from the present widths and replaces those it is given: a short list leaves the
  // remaining columns as they are, surplus entries are ignored and negative widths become 0. A
  // drag calls this at each step without a notice and the single notice is sent when the button is
  // released.
  void SetColumnWidths(const std::vector<int32>& widths, bool16 invalidate, bool16 notify) override {
    InterfacePtr<IPanelControlData> columns(this, IID_IPANELCONTROLDATA);
    if (!columns) return;
    std::vector<int32> now = GetColumnWidths();
    for (size_t i = 0; i < now.size() && i < widths.size(); ++i) now[i] = std::max(widths[i], 0);
    LayOut(now, invalidate);
    if (notify) WidgetsKindsTell(this, kColumnResizedMessage, IID_ICOLUMNHEADERDATA);
  }
  int32 GetColumnAt(const PMPoint& where) const override {
    InterfacePtr<IPanelControlData> columns(this, IID_IPANELCONTROLDATA);
    for (int32 i = 0; columns && i < columns->Length(); ++i) {
      const PMRect frame = columns->GetWidget(i)->GetFrame();
      // The gutter after a column is that column's.
      if (where.X() >= frame.Left() && where.X() < frame.Right() + kColumnGutter) return i;
    }
    return -1;
  }
  // A column that does not exist clears the indicator. This stores what the header shows and sorts
  // nothing: the sorting is up to whoever observes the header's click notice.
  void SetSortIndicator(int32 column, bool16 descending, bool16) override {
    if (column < 0 || column >= GetColumnCount()) column = kNoSortColumn;
    sortColumn_ = column;
    descending_ = descending ? kTrue : kFalse;
    HostUIInternal::Changed(this, WidgetAspect::kValue);
  }
  int32 GetSortColumn() const override { return sortColumn_; }
  bool16 IsSortDescending() const override { return descending_; }

  // The columns of a tree's rows stand this far apart (a row's cell is its
  // column's width and the gutter), so the header's columns keep the same
  // gutter between them to stand over their cells.
  static constexpr int32 kColumnGutter = 8;
  // Places the columns from the left, at these widths, a gutter apart.
  void LayOut(const std::vector<int32>& widths, bool16 invalidate) {
    InterfacePtr<IPanelControlData> columns(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!columns || !view) return;
    const PMReal height = view->GetFrame().Height();
    int32 left = 0;
    for (int32 i = 0; i < columns->Length(); ++i) {
      IControlView* column = columns->GetWidget(i);
      const int32 width = i < static_cast<int32>(widths.size()) ? widths[static_cast<size_t>(i)] : WidgetsKindsWhole(column->GetFrame().Width());
      // A header that has no height yet would flatten its columns to nothing, so each column then
      // keeps its own height.
      const PMReal h = height > 0 ? height : column->GetFrame().Height();
      column->SetFrame(PMRect(left, 0, left + width, h), invalidate);
      left += width + kColumnGutter;
    }
    // The sort indicator follows its column.
    HostUIInternal::Changed(this, WidgetAspect::kValue);
  }

 private:
  int32 sortColumn_ = kNoSortColumn;
  bool16 descending_ = kFalse;
};
CREATE_PMINTERFACE(ColumnHeaderData, kColumnHeaderDataImpl)

// --- text measures --------------------------------------------------------------

// Headless texts are measured with a fixed advance per character: half the
// font's height, a little more for wide letters. The Qt back end measures
// with the font it draws in.
int32 CharWidth(char16_t c, int32 height) {
  // At a height of 12 a space is 5 wide, a capital 9, another narrow character 7 and a wide one
  // 12. The added 1 keeps a width above zero even at height 1, where the divisions give 0; the
  // line counting relies on widths that add up.
  const int32 base = std::max(height, 1);
  if (c == u' ') return base / 3 + 1;
  if (c >= u'A' && c <= u'Z') return (base * 2) / 3 + 1;
  if (c >= 0x1100) return base;  // CJK and other wide scripts
  return base / 2 + 1;
}

// Asks the UI back end first and falls back to the fixed advances when there is none or it gives
// no usable answer. Results can therefore differ between a headless run and one with a window.
class TextMeasure : public CPMUnknown<ITextMeasure> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 CountLines(const PMString& text, const InterfaceFontInfo& font, int32 width) const override {
    if (HostUIBackend* backend = HostUI::GetBackend()) {
      // A text takes at least one line, even an empty one, so an answer of 0 or less means the
      // back end could not tell.
      const int32 lines = backend->CountTextLines(text, font, width);
      if (lines > 0) return lines;
    }
    return CountLinesHeadless(text.GetUTF16(), std::max(font.GetFontHeight(), 1), width);
  }
  int32 MeasureWidth(const PMString& text, const InterfaceFontInfo& font) const override {
    if (HostUIBackend* backend = HostUI::GetBackend()) {
      const int32 width = backend->MeasureTextWidth(text, font);
      // Here 0 is a real answer, the width of an empty text, so just a negative one falls through
      // to the fixed advances. At height 12 "Ab c" then comes to 9 + 7 + 5 + 7 = 28.
      if (width >= 0) return width;
    }
    int32 total = 0;
    for (char16_t c : text.GetUTF16()) total += CharWidth(c, std::max(font.GetFontHeight(), 1));
    return total;
  }

  // Fills lines greedily, word by word. At height 10 a small letter is 6 and a space 4, so "aa bb"
  // needs 12 + 4 + 12 = 28: at width 28 it is one line, at width 15 "bb" goes to a second. Each
  // round takes a newline, a word or a run of spaces, so the loop ends.
  static int32 CountLinesHeadless(const std::u16string& text, int32 height, int32 width) {
    width = std::max(width, 1);
    int32 lines = 1, used = 0;
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == u'\n') {
        ++lines;
        used = 0;
        ++i;
        continue;
      }
      // One word with the space before it.
      size_t end = i;
      int32 wordWidth = 0;
      while (end < text.size() && text[end] != u' ' && text[end] != u'\n') wordWidth += CharWidth(text[end++], height);
      // A space counts when it stands between two words on the same line. Spaces at the start of a
      // line have no width, and a run of several counts as one, because the loop at the end of the
      // round skips the whole run.
      const int32 space = used > 0 && i > 0 && text[i - 1] == u' ' ? CharWidth(u' ', height) : 0;
      if (used > 0 && used + space + wordWidth > width) {
        ++lines;
        used = 0;
      } else {
        used += space;
      }
      // A word wider than the line breaks where the line ends.
      for (size_t k = i; k < end; ++k) {
        const int32 w = CharWidth(text[k], height);
        // At height 10 and width 15, "aaaa" reaches 12 after two letters; the third would make 18,
        // so it starts a second line. The test for used > 0 puts at least one character on a line,
        // however narrow the width, so no empty lines are counted.
        if (used > 0 && used + w > width) {
          ++lines;
          used = 0;
        }
        used += w;
      }
      i = end;
      while (i < text.size() && text[i] == u' ') ++i;
    }
    return lines;
  }
};
CREATE_PMINTERFACE(TextMeasure, kTextMeasureImpl)

// --- kinds ---------------------------------------------------------------------

struct KindInfo {
  WidgetKind kind;
  ClassID boss;
  const char* name;
};
// Kinds missing here fall back to kPanelWidgetBoss and the name "?". DumpKindValues depends on
// kPanelWidgetBoss not being listed: adding it would make the dump print frames for the unlisted
// kinds too.
const KindInfo kKinds[] = {
    {WidgetKind::kListBox, kListBoxWidgetBoss, "ListBox"},
    {WidgetKind::kRadioCluster, kRadioClusterWidgetBoss, "RadioCluster"},
    {WidgetKind::kRadioButton, kRadioButtonWidgetBoss, "RadioButton"},
    {WidgetKind::kMultiLineEdit, kMultiLineEditWidgetBoss, "MultiLineEdit"},
    {WidgetKind::kImage, kImageWidgetBoss, "Image"},
    {WidgetKind::kSplitter, kSplitterWidgetBoss, "Splitter"},
    {WidgetKind::kScrollPanel, kScrollPanelWidgetBoss, "ScrollPanel"},
    {WidgetKind::kScrollBar, kScrollBarWidgetBoss, "ScrollBar"},
    {WidgetKind::kColumnHeader, kColumnHeaderWidgetBoss, "ColumnHeader"},
    {WidgetKind::kFileChooser, kFileChooserWidgetBoss, "FileChooser"},
    {WidgetKind::kComboBox, kComboBoxWidgetBoss, "ComboBox"},
    {WidgetKind::kGroupBox, kGroupBoxWidgetBoss, "GroupBox"},
};

}  // namespace

// --- CPanorama ----------------------------------------------------------------

CPanorama::CPanorama(IPMUnknown* boss, int32 lineStep) : CPMUnknown<IPanorama>(boss), lineStep_(lineStep) {}

// The area runs from 0,0 to the furthest right and bottom edges of the visible children, and is
// never smaller than the panel. A panel of 200 by 100 with a child reaching 150 across and 250
// down gives 200 by 250. Hidden children do not extend it.
PMRect CPanorama::GetBounds() const {
  PMReal right = 0, bottom = 0;
  InterfacePtr<IPanelControlData> children(this, IID_IPANELCONTROLDATA);
  for (int32 i = 0; children && i < children->Length(); ++i) {
    IControlView* child = children->GetWidget(i);
    if (!child->IsVisible()) continue;
    right = std::max(right.GetValue(), child->GetFrame().Right().GetValue());
    bottom = std::max(bottom.GetValue(), child->GetFrame().Bottom().GetValue());
  }
  InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
  // Content smaller than the panel fills it: nothing to scroll.
  if (view) {
    right = std::max(right.GetValue(), view->GetFrame().Width().GetValue());
    bottom = std::max(bottom.GetValue(), view->GetFrame().Height().GetValue());
  }
  return PMRect(0, 0, right, bottom);
}

// The same step serves both axes. The wheel handling multiplies it by the turn and reverses the
// sign: with a step of 16, a vertical wheel delta of 1 scrolls by -16, towards the top.
PMPoint CPanorama::GetPanoramaDelta() const { return PMPoint(lineStep_, lineStep_); }

// Limits a position so that the panel's view stays within the bounds. With content 250 high in a
// panel 100 high, y may run from 0 to 150: -20 becomes 0 and 400 becomes 150. The upper limits are
// raised to the lower ones where needed, since std::clamp needs them in order.
void CPanorama::ConstrainTo(PMPoint& where) const {
  const PMRect bounds = GetBounds();
  InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
  const PMReal w = view ? view->GetFrame().Width() : PMReal(0);
  const PMReal h = view ? view->GetFrame().Height() : PMReal(0);
  const double maxX = std::max(bounds.Right().GetValue() - w.GetValue(), bounds.Left().GetValue());
  const double maxY = std::max(bounds.Bottom().GetValue() - h.GetValue(), bounds.Top().GetValue());
  where = PMPoint(std::clamp(where.X().GetValue(), bounds.Left().GetValue(), maxX),
                  std::clamp(where.Y().GetValue(), bounds.Top().GetValue(), maxY));
}

// Shortens a step to what can still be scrolled, by limiting the target and subtracting the
// present position. At 140 with a limit of 150, a step of 30 becomes 10, and at the limit it
// becomes 0.
void CPanorama::ConstrainBy(PMPoint& delta) const {
  PMPoint target(position_.X() + delta.X(), position_.Y() + delta.Y());
  ConstrainTo(target);
  delta = PMPoint(target.X() - position_.X(), target.Y() - position_.Y());
}

void CPanorama::ScrollTo(const PMPoint& where, bool16) {
  PMPoint target = where;
  ConstrainTo(target);
  MoveTo(target);
}

void CPanorama::ScrollBy(const PMPoint& delta, bool16) {
  PMPoint step = delta;
  ConstrainBy(step);
  MoveTo(PMPoint(position_.X() + step.X(), position_.Y() + step.Y()));
}

// ScrollTo and ScrollBy both end here, with the target already limited. The position is stored
// before the notices go out because PanoramaSyncer::Sync reads it back while handling them. A
// scroll that goes nowhere, such as a wheel turn at the end, is silent.
void CPanorama::MoveTo(const PMPoint& where) {
  if (where == position_) return;
  position_ = where;
  HostUIInternal::Changed(this, WidgetAspect::kScroll);
  WidgetsKindsTell(this, kPanoramaChangedMessage, IID_IPANORAMA);
}

namespace {
class HostPanorama : public CPanorama {
 public:
  // Passes on the boss alone and leaves the line step at the default that CPanorama declares.
  explicit HostPanorama(IPMUnknown* boss) : CPanorama(boss) {}
};
CREATE_PMINTERFACE(HostPanorama, kPanoramaImpl)

// --- panorama syncer: scroll bars follow the panorama and move it ------------

class PanoramaSyncer;
// Every syncer alive: a widget that goes is forgotten by the syncers that
// watch it.
std::vector<PanoramaSyncer*>& Syncers() {
  // Holds plain pointers and owns none of the syncers. Each one adds itself when constructed and
  // takes itself out when destroyed, so ForgetSynced can walk the list without meeting a freed
  // syncer.
  static std::vector<PanoramaSyncer*> syncers;
  return syncers;
}

class PanoramaSyncer : public CPMUnknown<IPanoramaSyncer> {
 public:
  explicit PanoramaSyncer(IPMUnknown* boss) : CPMUnknown<IPanoramaSyncer>(boss) { Syncers().push_back(this); }
  ~PanoramaSyncer() override {
    // Detaches while the pointers are still set, so no subject keeps an observer that is about to
    // go. Widgets that went earlier were set to null by Forget and are passed over.
    Detach();
    Syncers().erase(std::find(Syncers().begin(), Syncers().end(), this));
  }
  void Init(IControlView* horizontalBar, IControlView* verticalBar, IPanorama* panorama) override;
  void Sync() override;
  void Update(ClassID change, ISubject* subject, PMIID protocol);
  // The widget is going: nothing of it is touched again (its subject goes
  // with it, and with it the attachment).
  void Forget(const IControlView* view) {
    // Must happen before the view is freed: the pointers hold no reference, and Detach or Sync
    // would otherwise use a dead widget. The other bar and the panorama stay in step.
    for (IControlView*& bar : bars_)
      if (bar == view) bar = nullptr;
    // The panorama is kept as its IPanorama pointer, but a widget that goes is reported by its
    // control view. The view is remembered beside it for this comparison, and both are cleared
    // together.
    if (panoramaView_ == view) {
      panorama_ = nullptr;
      panoramaView_ = nullptr;
    }
  }

 private:
  void Detach();
  IObserver* Observer() const;
  IControlView* bars_[2] = {nullptr, nullptr};
  IPanorama* panorama_ = nullptr;
  const IControlView* panoramaView_ = nullptr;
  // The observer attached, as attached: while the boss goes its observer
  // may already be gone, and asking the boss again would make another one,
  // so the detach would miss and leave the subjects calling a freed object.
  IObserver* attached_ = nullptr;
  // Set while the syncer itself changes the bars or the panorama. Update returns at once when it
  // is set, so the two sides do not answer each other's changes in a loop.
  bool syncing_ = false;
};
CREATE_PMINTERFACE(PanoramaSyncer, kPanoramaSyncerImpl)

class PanoramaSyncerObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
    // The subjects call this observer, and the syncer on the same boss does the work. The cast
    // relies on kPanoramaSyncerBoss pairing this class with kPanoramaSyncerImpl.
    InterfacePtr<IPanoramaSyncer> syncer(this, IID_IPANORAMASYNCER);
    if (syncer) static_cast<PanoramaSyncer*>(syncer.get())->Update(change, subject, protocol);
  }
};
constexpr ImplementationID kPanoramaSyncerObserverImpl{0x028E};
CREATE_PMINTERFACE(PanoramaSyncerObserver, kPanoramaSyncerObserverImpl)

IObserver* PanoramaSyncer::Observer() const {
  InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
  return observer.get();  // borrowed: on this boss
}

// The syncer holds its bars and panorama without references: the panel's
// observer that owns the syncer lets it go before the panel goes (a held
// reference would keep the panel alive through its own observer).
void PanoramaSyncer::Init(IControlView* horizontalBar, IControlView* verticalBar, IPanorama* panorama) {
  // A second Init must first let go of the earlier widgets, or their subjects would go on calling
  // this observer. Either bar may be null, for a panel that scrolls along one axis.
  Detach();
  bars_[0] = horizontalBar;
  bars_[1] = verticalBar;
  panorama_ = panorama;
  InterfacePtr<IControlView> panoramaView(panorama, IID_ICONTROLVIEW);
  panoramaView_ = panoramaView.get();
  attached_ = Observer();
  if (panorama_) {
    InterfacePtr<ISubject> subject(panorama_, IID_ISUBJECT);
    if (subject) subject->AttachObserver(attached_, IID_IPANORAMA);
  }
  for (IControlView* bar : bars_) {
    InterfacePtr<ISubject> subject(bar, IID_ISUBJECT);
    if (subject) subject->AttachObserver(attached_, IID_ISCROLLBARCONTROLDATA);
  }
  // Gives the bars their range and value right away, without waiting for the first scroll.
  Sync();
}

void PanoramaSyncer::Detach() {
  if (panorama_ && attached_) {
    InterfacePtr<ISubject> subject(panorama_, IID_ISUBJECT);
    if (subject) subject->DetachObserver(attached_, IID_IPANORAMA);
  }
  // Uses the same observer pointer and protocol as Init did, so the subject can find the
  // attachment. Every pointer is cleared afterwards, which makes a second Detach harmless.
  for (IControlView*& bar : bars_) {
    InterfacePtr<ISubject> subject(bar, IID_ISUBJECT);
    if (subject && attached_) subject->DetachObserver(attached_, IID_ISCROLLBARCONTROLDATA);
    bar = nullptr;
  }
  panorama_ = nullptr;
  panoramaView_ = nullptr;
  attached_ = nullptr;
}

void PanoramaSyncer::Sync() {
  if (!panorama_) return;
  InterfacePtr<IControlView> view(panorama_, IID_ICONTROLVIEW);
  const PMRect bounds = panorama_->GetBounds();
  const PMPoint at = panorama_->GetScrollPosition();
  syncing_ = true;
  for (int axis = 0; axis < 2; ++axis) {
    InterfacePtr<IScrollBarControlData> bar(bars_[axis], IID_ISCROLLBARCONTROLDATA);
    if (!bar) continue;
    const PMReal extent = axis == 0 ? bounds.Width() : bounds.Height();
    const PMReal page = view ? (axis == 0 ? view->GetFrame().Width() : view->GetFrame().Height()) : PMReal(0);
    const int32 minimum = WidgetsKindsWhole(axis == 0 ? bounds.Left() : bounds.Top());
    // The range comes before the value because SetValue limits to the range in force: with the old
    // range still set, a new position beyond it would be cut short. Content 250 high in a panel
    // 100 high gives a range of 0 to 150 with a page of 100.
    bar->SetRange(minimum, minimum + std::max(WidgetsKindsWhole(extent) - WidgetsKindsWhole(page), 0), WidgetsKindsWhole(page), kTrue);
    bar->SetValue(WidgetsKindsWhole(axis == 0 ? at.X() : at.Y()), kTrue, kFalse);
    // A bar with nothing to scroll is disabled rather than hidden. GetBounds never reports less
    // than the panel, so content that fits gives equal numbers here.
    bars_[axis]->Enable(WidgetsKindsWhole(extent) > WidgetsKindsWhole(page) ? kTrue : kFalse);
  }
  syncing_ = false;
}

// Handles both directions. A notice from the panorama refreshes the bars; one from a bar moves the
// panorama. Without a panorama there is nothing to keep in step.
void PanoramaSyncer::Update(ClassID change, ISubject* subject, PMIID protocol) {
  if (syncing_ || !panorama_) return;
  if (protocol == IID_IPANORAMA && change == kPanoramaChangedMessage) {
    Sync();
    return;
  }
  if (protocol != IID_ISCROLLBARCONTROLDATA) return;
  // A bar moved: the panorama follows on that axis.
  PMPoint at = panorama_->GetScrollPosition();
  // Starts from the panorama's present position and replaces the coordinate of the bar that sent
  // the notice, recognised by its subject. The other axis keeps its place.
  for (int axis = 0; axis < 2; ++axis) {
    InterfacePtr<ISubject> barSubject(bars_[axis], IID_ISUBJECT);
    InterfacePtr<IScrollBarControlData> bar(bars_[axis], IID_ISCROLLBARCONTROLDATA);
    if (!bar || barSubject.get() != subject) continue;
    if (axis == 0) at.X(bar->GetValue());
    else at.Y(bar->GetValue());
  }
  // ScrollTo makes the panorama send its own notice, which comes back to this syncer. The flag
  // stops it from setting the bars again while one of them is still reporting its move.
  syncing_ = true;
  panorama_->ScrollTo(at, kTrue);
  syncing_ = false;
}

// --- boss tables ----------------------------------------------------------------

const bool gKindBosses = [] {
  // Runs once while the program's global objects are set up. These entries are shared by the
  // tables below. The casts in this file from an interface to its class depend on the pairs given
  // here, so replacing an implementation means checking those casts as well.
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  const BossInterfaceEntry measure{IID_ITEXTMEASURE, kTextMeasureImpl};
  const BossInterfaceEntry tri{IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl};
  ComponentRegistry::RegisterBossTable(
      "Host",
      {
          // The first kinds learn where they sit and how their texts measure.
          {kPanelWidgetBoss, "kPanelWidgetBoss", {parent}},
          {kStaticTextWidgetBoss, "kStaticTextWidgetBoss", {parent, measure}},
          {kEditBoxWidgetBoss, "kEditBoxWidgetBoss", {parent, measure}},
          {kButtonWidgetBoss, "kButtonWidgetBoss", {parent}},
          {kCheckBoxWidgetBoss, "kCheckBoxWidgetBoss", {parent}},
          {kDropDownWidgetBoss, "kDropDownWidgetBoss", {parent}},
          {kTreeViewWidgetBoss, "kTreeViewWidgetBoss", {parent}},
          {kListBoxWidgetBoss,
           "kListBoxWidgetBoss",
           {view, subject, parent, panel, {IID_IVIEWLISTBOXCONTROLDATA, kViewListBoxControlDataImpl}}},
          {kRadioClusterWidgetBoss, "kRadioClusterWidgetBoss", {view, subject, parent, panel}},
          {kRadioButtonWidgetBoss, "kRadioButtonWidgetBoss", {view, subject, parent, text, tri}},
          {kMultiLineEditWidgetBoss, "kMultiLineEditWidgetBoss", {view, subject, parent, text, measure}},
          {kImageWidgetBoss, "kImageWidgetBoss", {view, subject, parent, {IID_ISYSFILEDATA, kWidgetFileDataImpl}}},
          {kSplitterWidgetBoss,
           "kSplitterWidgetBoss",
           {view, subject, parent, panel, {IID_ISPLITTERPANELCONTROLDATA, kSplitterPanelControlDataImpl},
            {IID_ISPLITTERCONTROL, kSplitterControlImpl}}},
          {kScrollPanelWidgetBoss, "kScrollPanelWidgetBoss", {view, subject, parent, panel, {IID_IPANORAMA, kPanoramaImpl}}},
          {kScrollBarWidgetBoss,
           "kScrollBarWidgetBoss",
           {view, subject, parent, {IID_ISCROLLBARCONTROLDATA, kScrollBarControlDataImpl}}},
          {kColumnHeaderWidgetBoss,
           "kColumnHeaderWidgetBoss",
           {view, subject, parent, panel, {IID_ICOLUMNHEADERDATA, kColumnHeaderDataImpl}}},
          // The path is its text; the chooser's button is the host's part.
          {kFileChooserWidgetBoss, "kFileChooserWidgetBoss", {view, subject, parent, text, measure}},
          // Its text is what is typed or the entry chosen last.
          {kComboBoxWidgetBoss,
           "kComboBoxWidgetBoss",
           {view, subject, parent, text, measure, {IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl},
            {IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl}}},
          // Its text is its title.
          {kGroupBoxWidgetBoss, "kGroupBoxWidgetBoss", {view, subject, parent, panel, text}},
          {kPanoramaSyncerBoss,
           "kPanoramaSyncerBoss",
           {{IID_IPANORAMASYNCER, kPanoramaSyncerImpl}, {IID_IOBSERVER, kPanoramaSyncerObserverImpl}}},
      });
  return true;
}();

// Quotes the text as it is shown to a person and keeps it on one line. A quote or backslash gets a
// backslash before it, and a line break becomes a backslash and the letter n, so the end of the
// text stays recognisable.
std::string DumpQuoted(const PMString& text) {
  std::string out = "\"";
  for (char c : HostUI::ShownText(text).GetUTF8String()) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

}  // namespace

namespace HostUIInternal {

// The result points into the constant table, so it stays valid and must not be freed. Null means
// the boss is not one of the kinds listed there.
const WidgetKind* KindOfBoss(ClassID boss) {
  for (const KindInfo& info : kKinds)
    if (info.boss == boss) return &info.kind;
  return nullptr;
}

ClassID BossOfKind(WidgetKind kind) {
  for (const KindInfo& info : kKinds)
    if (info.kind == kind) return info.boss;
  return kPanelWidgetBoss;
}

const char* KindName(WidgetKind kind) {
  for (const KindInfo& info : kKinds)
    if (info.kind == kind) return info.name;
  return "?";
}

// Must be called while the view still exists, before its memory goes. Syncers that do not watch
// this view are left unchanged.
void ForgetSynced(const IControlView* view) {
  for (PanoramaSyncer* syncer : Syncers()) syncer->Forget(view);
}

// Brings a new widget's children into place without redrawing or notices. A column header is given
// back its own widths: the sizes stay, but the columns are set from the left with the gutter
// between them, over the cells of the rows.
void WidgetMade(IControlView* view) {
  InterfacePtr<ISplitterControl> splitter(view, IID_ISPLITTERCONTROL);
  if (splitter) splitter->Layout(kFalse, kFalse);
  InterfacePtr<IColumnHeaderData> header(view, IID_ICOLUMNHEADERDATA);
  if (header) static_cast<ColumnHeaderData*>(header.get())->LayOut(header->GetColumnWidths(), kFalse);
}

// Asks for each interface instead of switching on the kind, so a widget prints a part for whatever
// it carries. A scroll bar gives " =150 [0..150]", and a header of two columns sorted downwards by
// the first gives " widths {50,30} sort 0 down".
void DumpKindValues(IControlView* view, std::ostream& out) {
  InterfacePtr<IViewListBoxControlData> list(view, IID_IVIEWLISTBOXCONTROLDATA);
  if (list) out << " rows " << list->Length();
  InterfacePtr<ISysFileData> file(view, IID_ISYSFILEDATA);
  if (file && view->GetWidgetKind() == WidgetKind::kImage)
    out << " file " << DumpQuoted(PMString(file->GetSysFile().GetPath()));
  InterfacePtr<ISplitterPanelControlData> splitter(view, IID_ISPLITTERPANELCONTROLDATA);
  if (splitter)
    out << (splitter->GetOrientation() ? " beside" : " above") << " at " << splitter->GetSplitterPosition()
        << (splitter->IsSecondPaneShown() ? "" : " second-hidden");
  InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
  if (panorama) {
    const PMRect bounds = panorama->GetBounds();
    out << " scrolled " << WidgetsKindsWhole(panorama->GetScrollPosition().X()) << ',' << WidgetsKindsWhole(panorama->GetScrollPosition().Y())
        << " of " << WidgetsKindsWhole(bounds.Width()) << 'x' << WidgetsKindsWhole(bounds.Height());
  }
  InterfacePtr<IScrollBarControlData> bar(view, IID_ISCROLLBARCONTROLDATA);
  if (bar) out << " =" << bar->GetValue() << " [" << bar->GetMinimum() << ".." << bar->GetMaximum() << ']';
  InterfacePtr<IColumnHeaderData> header(view, IID_ICOLUMNHEADERDATA);
  if (header) {
    out << " widths {";
    const std::vector<int32> widths = header->GetColumnWidths();
    for (size_t i = 0; i < widths.size(); ++i) out << (i ? "," : "") << widths[i];
    out << "} sort ";
    if (header->GetSortColumn() < 0) out << "none";
    else out << header->GetSortColumn() << (header->IsSortDescending() ? " down" : " up");
  }
  // The later kinds show where they sit: their frames are the code's.
  if (KindOfBoss(BossOfKind(view->GetWidgetKind()))) {
    const PMRect f = view->GetFrame();
    // A frame with neither width nor height is left out, so a widget not laid out yet shows no
    // place.
    if (f.Width() > 0 || f.Height() > 0)
      out << " @" << WidgetsKindsWhole(f.Left()) << ',' << WidgetsKindsWhole(f.Top()) << ' ' << WidgetsKindsWhole(f.Width()) << 'x' << WidgetsKindsWhole(f.Height());
  }
}

// Looks at the direct children of the button's parent, so buttons in another cluster keep their
// state. Anything that is not a radio button returns at the top.
void ClearOtherRadioButtons(const IPMUnknown* radioButton, bool16 notify) {
  InterfacePtr<IControlView> view(radioButton, IID_ICONTROLVIEW);
  if (!view || view->GetWidgetKind() != WidgetKind::kRadioButton) return;
  InterfacePtr<IPanelControlData> cluster(HostWidgets::GetParentWidget(view.get()), IID_IPANELCONTROLDATA);
  for (int32 i = 0; cluster && i < cluster->Length(); ++i) {
    IControlView* other = cluster->GetWidget(i);
    if (other == view.get() || other->GetWidgetKind() != WidgetKind::kRadioButton) continue;
    InterfacePtr<ITriStateControlData> state(other, IID_ITRISTATECONTROLDATA);
    // Buttons already unselected are skipped, so no change is reported for a button that did not
    // change.
    if (state && state->GetState() != ITriStateControlData::kUnselected)
      state->SetState(ITriStateControlData::kUnselected, kTrue, notify);
  }
}

// Resolves the icon to a path now: a path registered later does not reach a view already set,
// until SetIcon is called again. Widgets without a file interface are left alone.
void SetIcon(IControlView* view, PluginID plugInID, int32 rsrcID) {
  InterfacePtr<ISysFileData> file(view, IID_ISYSFILEDATA);
  if (file) file->Set(IDFile(HostWidgets::FindIconResource(plugInID, rsrcID)));
}

}  // namespace HostUIInternal

namespace HostWidgets {
// An empty path takes the entry out instead of storing it, so FindIconResource goes back to the
// plug-in's own PNG resource. Registering the same pair again replaces the earlier path.
void RegisterIconResource(PluginID plugInID, int32 rsrcID, const std::string& pngPath) {
  if (pngPath.empty()) Icons().erase({plugInID, rsrcID});
  else Icons()[{plugInID, rsrcID}] = pngPath;
}
// A registered path wins over the plug-in's own resource. The lookup uses find because indexing
// the map would add an empty entry for each icon asked for, and the next call would return that
// empty path.
std::string FindIconResource(PluginID plugInID, int32 rsrcID) {
  const auto found = Icons().find({plugInID, rsrcID});
  if (found != Icons().end()) return found->second;
  // A plug-in's PNG resource of that ID is its icon too: plug-ins ship their
  // icons as PNG resources, and an icon view given none would show nothing.
  return HostResources::PNGResourceFile(plugInID, rsrcID);
}
}  // namespace HostWidgets
