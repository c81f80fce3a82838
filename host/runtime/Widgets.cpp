// The host's widgets: control views, panels' children, and the data of
// texts, check boxes and drop-downs, with the change notifications their
// observers get. Headless; a UI back end mirrors them.
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "CPMUnknown.h"
#include "DVControlView.h"
#include "DVPanelControlData.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

std::map<const IControlView*, bool16>& RowPanels() {
  static std::map<const IControlView*, bool16> rows;
  return rows;
}
std::map<const IControlView*, int32>& Bindings() {
  static std::map<const IControlView*, int32> bindings;
  return bindings;
}

// What a child bound to both edges of one axis could not give up when its
// panel became narrower (lower) than the child's width (height) allows: it
// stops at nothing and owes the rest, which the panel's growing pays back
// first. So a panel made very small by code for a moment and then given its
// size again has its children as they were, not shrunk by what was cut off.
// Kept only while the child's frame is the one the following left it: a
// frame the code sets itself starts afresh.
struct OwedExtent {
  double width = 0;
  double height = 0;
  PMRect left;
};
std::map<const IControlView*, OwedExtent>& Owed() {
  static std::map<const IControlView*, OwedExtent> owed;
  return owed;
}

// The extent of a stretched child after its panel grew by `delta`, with
// what it owes paid first; `owed` is what it owes afterwards.
double Stretched(double extent, double delta, double& owed) {
  const double wanted = extent - owed + delta;
  const double now = std::max(0.0, wanted);
  owed = now - wanted;
  return now;
}

// The panel `view` changed size from `before`: its bound children keep
// their distances to the edges they are bound to, and a splitter lays its
// panes out again. A panel that had no size yet (laid out for the first
// time) moves nothing: its children's distances to its edges mean nothing
// until it has one. One made no wider (no higher) than nothing by its own
// panel still has a size, and its children follow it back.
void FollowSizeChange(IControlView* view, const PMRect& before) {
  const PMRect after = view->GetFrame();
  const bool sized = before.Width().GetValue() > 0 || before.Height().GetValue() > 0;
  const double dx = sized ? after.Width().GetValue() - before.Width().GetValue() : 0;
  const double dy = sized ? after.Height().GetValue() - before.Height().GetValue() : 0;
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  if (panel && (dx != 0 || dy != 0) && !Bindings().empty()) {
    for (int32 i = 0; i < panel->Length(); ++i) {
      IControlView* child = panel->GetWidget(i);
      const auto found = child ? Bindings().find(child) : Bindings().end();
      if (found == Bindings().end()) continue;
      const int32 bound = found->second;
      const PMRect frame = child->GetFrame();
      OwedExtent owed;
      if (const auto was = Owed().find(child); was != Owed().end() && was->second.left == frame) owed = was->second;
      double left = frame.Left().GetValue(), top = frame.Top().GetValue();
      double width = frame.Width().GetValue(), height = frame.Height().GetValue();
      if (bound & kBindRight) {
        if (bound & kBindLeft) width = Stretched(width, dx, owed.width);
        else left += dx;
      }
      if (bound & kBindBottom) {
        if (bound & kBindTop) height = Stretched(height, dy, owed.height);
        else top += dy;
      }
      // Resize first, so that a view that handles its own resizing hears
      // of it; then the move.
      if (width != frame.Width().GetValue() || height != frame.Height().GetValue())
        child->Resize(PMPoint(width, height), kTrue);
      if (left != frame.Left().GetValue() || top != frame.Top().GetValue()) child->MoveTo(PMPoint(left, top), kTrue);
      if (owed.width > 0 || owed.height > 0) {
        owed.left = child->GetFrame();
        Owed()[child] = owed;
      } else {
        Owed().erase(child);
      }
    }
  }
  if (before.Width() != after.Width() || before.Height() != after.Height())
    if (InterfacePtr<ISplitterControl> splitter(view, IID_ISPLITTERCONTROL); splitter) splitter->Layout(kTrue, kFalse);
}

void Tell(const IPMUnknown* widget, ClassID change, PMIID protocol, void* changedBy = nullptr) {
  InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, changedBy);
}

class ControlView : public DVControlView {
 public:
  using DVControlView::DVControlView;
};
CREATE_PMINTERFACE(ControlView, kControlViewImpl)

class PanelControlData : public DVPanelControlData {
 public:
  using DVPanelControlData::DVPanelControlData;
};
CREATE_PMINTERFACE(PanelControlData, kPanelControlDataImpl)

class TextControlData : public CPMUnknown<ITextControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetString(const PMString& text, bool16, bool16 notifyOfChange, bool16) override {
    const bool changed = !(text == text_) || text.GetTranslatable() != text_.GetTranslatable();
    // The same text again (a reused row showing what it showed) is not copied.
    if (changed || text.HasTranslated() != text_.HasTranslated()) text_ = text;
    if (!changed) return;
    HostUIInternal::Changed(this, WidgetAspect::kValue);
    if (notifyOfChange) Tell(this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
  }
  PMString GetString() const override { return text_; }
  PMString GetShownString() const override {
    if (masked_) return PMString::Verbatim(Bullets(text_.CharCount()));
    return HostUI::ShownText(text_);
  }
  void SetMasked(bool16 masked) override { masked_ = masked; }
  bool16 IsMasked() const override { return masked_; }

 private:
  // One bullet (U+2022) a character: the length shows, the text does not.
  static std::string Bullets(int32 count) {
    std::string bullets;
    for (int32 i = 0; i < count; ++i) bullets += "\xE2\x80\xA2";
    return bullets;
  }
  PMString text_;
  bool16 masked_ = kFalse;
};
CREATE_PMINTERFACE(TextControlData, kTextControlDataImpl)

class TriStateControlData : public CPMUnknown<ITriStateControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetState(int16 state, bool16, bool16 notifyOfChange) override {
    if (state < kUnselected || state > kSelected || state == state_) return;
    // A radio button that is selected clears the others of its cluster
    // first, so that an observer of any of them sees one choice at most.
    if (state == kSelected) HostUIInternal::ClearOtherRadioButtons(this, notifyOfChange);
    state_ = state;
    HostUIInternal::Changed(this, WidgetAspect::kValue);
    if (notifyOfChange) Tell(this, kTriStateChangeMessage, IID_ITRISTATECONTROLDATA);
  }
  int16 GetState() const override { return state_; }

 private:
  int16 state_ = kUnselected;
};
CREATE_PMINTERFACE(TriStateControlData, kTriStateControlDataImpl)

class StringListControlData : public CPMUnknown<IStringListControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Clear(bool16, bool16) override {
    strings_.clear();
    Changed();
  }
  void AddString(const PMString& text, int32 index, bool16, bool16) override {
    if (index < 0 || index > Length()) strings_.push_back(text);
    else strings_.insert(strings_.begin() + index, text);
    Changed();
  }
  void RemoveString(int32 index, bool16, bool16) override {
    if (index < 0 || index >= Length()) return;
    strings_.erase(strings_.begin() + index);
    Changed();
  }
  int32 Length() const override { return static_cast<int32>(strings_.size()); }
  PMString GetString(int32 index) const override {
    return index >= 0 && index < Length() ? strings_[static_cast<size_t>(index)] : PMString();
  }
  int32 GetIndex(const PMString& text) const override {
    for (size_t i = 0; i < strings_.size(); ++i)
      if (strings_[i] == text) return static_cast<int32>(i);
    return -1;
  }

 private:
  void Changed() {
    // A choice past the end of a shortened list is no choice.
    InterfacePtr<IDropDownListController> choice(this, IID_IDROPDOWNLISTCONTROLLER);
    if (choice && choice->GetSelected() >= Length()) choice->Select(IDropDownListController::kNoSelection, kTrue, kFalse);
    HostUIInternal::Changed(this, WidgetAspect::kValue);
  }
  std::vector<PMString> strings_;
};
CREATE_PMINTERFACE(StringListControlData, kStringListControlDataImpl)

class DropDownListController : public CPMUnknown<IDropDownListController> {
 public:
  using CPMUnknown::CPMUnknown;
  void Select(int32 index, bool16, bool16 notify) override {
    InterfacePtr<IStringListControlData> strings(this, IID_ISTRINGLISTCONTROLDATA);
    const int32 length = strings ? strings->Length() : 0;
    if (index < kNoSelection || index >= length || index == selected_) return;
    selected_ = index;
    // A combo box shows the entry chosen as its text.
    if (InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA); text && index >= 0)
      text->SetString(strings->GetString(index), kTrue, notify);
    HostUIInternal::Changed(this, WidgetAspect::kValue);
    if (notify) Tell(this, kPopupChangeStateMessage, IID_IDROPDOWNLISTCONTROLLER);
  }
  int32 GetSelected() const override { return selected_; }

 private:
  int32 selected_ = kNoSelection;
};
CREATE_PMINTERFACE(DropDownListController, kDropDownListControllerImpl)

// --- resources -----------------------------------------------------------

std::map<std::pair<PluginID, int32>, ViewResource>& Resources() {
  static std::map<std::pair<PluginID, int32>, ViewResource> resources;
  return resources;
}

ClassID DefaultBoss(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::kPanel: return kPanelWidgetBoss;
    case WidgetKind::kStaticText: return kStaticTextWidgetBoss;
    case WidgetKind::kEditBox: return kEditBoxWidgetBoss;
    case WidgetKind::kButton: return kButtonWidgetBoss;
    case WidgetKind::kCheckBox: return kCheckBoxWidgetBoss;
    case WidgetKind::kDropDown: return kDropDownWidgetBoss;
    case WidgetKind::kTreeView: return kTreeViewWidgetBoss;
    default: return HostUIInternal::BossOfKind(kind);
  }
}

const char* KindName(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::kPanel: return "Panel";
    case WidgetKind::kStaticText: return "StaticText";
    case WidgetKind::kEditBox: return "EditBox";
    case WidgetKind::kButton: return "Button";
    case WidgetKind::kCheckBox: return "CheckBox";
    case WidgetKind::kDropDown: return "DropDown";
    case WidgetKind::kTreeView: return "TreeView";
    default: return HostUIInternal::KindName(kind);
  }
}

std::string Quoted(const PMString& text) {
  std::string out = "\"";
  for (char c : HostUI::ShownText(text).GetUTF8String()) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

void DumpWidget(IControlView* view, int depth, std::ostringstream& out) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%X", static_cast<uint32>(view->GetWidgetID()));
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << id << ' ' << KindName(view->GetWidgetKind());
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  InterfacePtr<ITriStateControlData> tri(view, IID_ITRISTATECONTROLDATA);
  InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
  InterfacePtr<IDropDownListController> choice(view, IID_IDROPDOWNLISTCONTROLLER);
  InterfacePtr<ITreeViewController> tree(view, IID_ITREEVIEWCONTROLLER);
  if (tri) {
    const int16 state = tri->GetState();
    out << (state == ITriStateControlData::kSelected ? " [x]" : state == ITriStateControlData::kMixed ? " [-]" : " [ ]");
  }
  if (text) out << ' ' << Quoted(text->IsMasked() ? text->GetShownString() : text->GetString());
  if (strings) {
    const int32 chosen = choice ? choice->GetSelected() : -1;
    out << " =" << (chosen >= 0 ? Quoted(strings->GetString(chosen)) : std::string("(none)")) << " {";
    for (int32 i = 0; i < strings->Length(); ++i) out << (i ? "," : "") << Quoted(strings->GetString(i));
    out << '}';
  }
  HostUIInternal::DumpKindValues(view, out);
  if (auto* own = dynamic_cast<DVControlView*>(view); own && own->IsClippedToFrame()) out << " clipped";
  if (tree) {
    out << " selected {";
    bool first = true;
    for (const NodeID& node : tree->GetSelectedItems()) {
      out << (first ? "" : ",") << node.GetDescription().GetUTF8String();
      first = false;
    }
    out << '}';
  }
  out << (view->IsEnabled() ? " enabled" : " disabled") << (view->IsVisible() ? " visible" : " hidden") << '\n';
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  if (!panel) return;
  for (int32 i = 0; i < panel->Length(); ++i) DumpWidget(panel->GetWidget(i), depth + 1, out);
}

const bool gWidgetBosses = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  ComponentRegistry::RegisterBossTable(
      "Host",
      {
          {kPanelWidgetBoss, "kPanelWidgetBoss", {view, subject, panel}},
          {kStaticTextWidgetBoss, "kStaticTextWidgetBoss", {view, subject, text}},
          {kEditBoxWidgetBoss, "kEditBoxWidgetBoss", {view, subject, text}},
          {kButtonWidgetBoss, "kButtonWidgetBoss", {view, subject, text}},
          {kCheckBoxWidgetBoss, "kCheckBoxWidgetBoss", {view, subject, text, {IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl}}},
          {kDropDownWidgetBoss,
           "kDropDownWidgetBoss",
           {view, subject, {IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl},
            {IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl}}},
          // A host tree view shows nothing until a plug-in's boss brings the
          // adapter; the plug-in lists these two implementations on it.
          {kTreeViewWidgetBoss,
           "kTreeViewWidgetBoss",
           {view, subject, {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl}, {IID_ITREEVIEWMGR, kTreeViewMgrImpl}}},
      });
  return true;
}();

}  // namespace

DVPanelControlData::~DVPanelControlData() {
  // A child someone still holds outlives this panel: it has no parent now.
  for (const auto& child : children_) HostUIInternal::SetParent(child.get(), nullptr);
}

int32 DVPanelControlData::GetIndex(const IControlView* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int32>(i);
  return -1;
}

IControlView* DVPanelControlData::FindWidget(WidgetID widgetID, int32 depth) const {
  // Breadth first: a widget near the top wins over one of the same ID
  // deep inside a nested panel. What a search found (or how deep it found
  // nothing) is kept until the widget tree or an ID changes.
  const uint64 version = HostWidgets::GetWidgetTreeVersion();
  if (foundVersion_ != version) {
    found_.clear();
    foundVersion_ = version;
  }
  // The panel's own children are looked at whatever the depth.
  const int32 reach = std::max(depth, 1);
  const auto kept = found_.find(widgetID);
  if (kept != found_.end()) {
    const Found& found = kept->second;
    if (found.widget) return found.level <= reach ? found.widget : nullptr;
    if (reach <= found.searched) return nullptr;
  }
  // The panels still to look in are a vector read from the front; a widget
  // among this panel's own children needs none.
  std::vector<std::pair<const DVPanelControlData*, int32>> panels;
  const DVPanelControlData* panel = this;
  int32 level = 1;
  for (size_t next = 0;;) {
    for (const auto& child : panel->children_) {
      if (child->GetWidgetID() == widgetID) {
        found_[widgetID] = Found{child.get(), level, level};
        return child.get();
      }
    }
    if (level < depth) {
      for (const auto& child : panel->children_) {
        InterfacePtr<IPanelControlData> sub(child.get(), IID_IPANELCONTROLDATA);
        // Every panel's children are the host's (plug-ins derive from it).
        if (sub) panels.push_back({static_cast<const DVPanelControlData*>(sub.get()), level + 1});
      }
    }
    if (next == panels.size()) {
      found_[widgetID] = Found{nullptr, 0, reach};
      return nullptr;
    }
    panel = panels[next].first;
    level = panels[next].second;
    ++next;
  }
}

void DVPanelControlData::AddWidget(IControlView* child, int32 index, bool16) {
  if (!child) return;
  InterfacePtr<IControlView> held(child, IID_ICONTROLVIEW);
  if (index < 0 || index > Length()) children_.push_back(held);
  else children_.insert(children_.begin() + index, held);
  InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
  HostUIInternal::SetParent(child, self.get());
  HostUIInternal::Changed(this, WidgetAspect::kChildren);
}

void DVPanelControlData::RemoveWidget(int32 index, bool16) {
  if (index < 0 || index >= Length()) return;
  // Let go after the list no longer holds it: its going may reach back here.
  InterfacePtr<IControlView> leaving = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  HostUIInternal::SetParent(leaving.get(), nullptr);
  HostUIInternal::Changed(this, WidgetAspect::kChildren);
}

void DVPanelControlData::ReleaseAll(bool16) {
  std::vector<InterfacePtr<IControlView>> leaving;
  leaving.swap(children_);
  for (const auto& child : leaving) HostUIInternal::SetParent(child.get(), nullptr);
  HostUIInternal::Changed(this, WidgetAspect::kChildren);
}

DVControlView::DVControlView(IPMUnknown* boss) : CPMUnknown<IControlView>(boss) {
  // The boss class says the kind of a host widget; a plug-in's own boss
  // gets its kind from its resource.
  const ClassID cls = GetBossClass(boss);
  if (cls == kStaticTextWidgetBoss) kind_ = WidgetKind::kStaticText;
  else if (cls == kEditBoxWidgetBoss) kind_ = WidgetKind::kEditBox;
  else if (cls == kButtonWidgetBoss) kind_ = WidgetKind::kButton;
  else if (cls == kCheckBoxWidgetBoss) kind_ = WidgetKind::kCheckBox;
  else if (cls == kDropDownWidgetBoss) kind_ = WidgetKind::kDropDown;
  else if (cls == kTreeViewWidgetBoss) kind_ = WidgetKind::kTreeView;
  else if (auto extra = HostUIInternal::KindOfBoss(cls)) kind_ = *extra;
}

DVControlView::~DVControlView() {
  RowPanels().erase(this);
  Bindings().erase(this);
  Owed().erase(this);
  HostUIInternal::WidgetGoing(this);
  HostUIInternal::ForgetDeferred(this);
  // The back end uses the gone widget's address only to find its own parts.
  IControlView* going = this;
  HostUIInternal::ToBackend(nullptr, [going](HostUIBackend& backend) { backend.WidgetDestroyed(going); });
}

void DVControlView::SetWidgetID(int32 widgetID) {
  if (widgetID == widgetID_) return;
  widgetID_ = widgetID;
  HostUIInternal::WidgetIDChanged();
}

void DVControlView::Show(bool16 doShow) {
  const bool16 value = doShow ? kTrue : kFalse;
  if (value == visible_) return;
  visible_ = value;
  HostUIInternal::Changed(this, WidgetAspect::kVisible);
}

void DVControlView::Enable(bool16 doEnable, bool16) {
  const bool16 value = doEnable ? kTrue : kFalse;
  if (value == enabled_) return;
  enabled_ = value;
  HostUIInternal::Changed(this, WidgetAspect::kEnabled);
}

void DVControlView::SetFrame(const PMRect& frame, bool16) {
  if (frame == frame_) return;
  const PMRect before = frame_;
  frame_ = frame;
  HostUIInternal::Changed(this, WidgetAspect::kFrame);
  FollowSizeChange(this, before);
  // The panel above hears of it (a panel that keeps something in step with
  // a child's place).
  if (IControlView* parent = HostWidgets::GetParentWidget(this))
    if (InterfacePtr<IPanelControlData> panel(parent, IID_IPANELCONTROLDATA); panel)
      panel->WidgetAttributeChanged(this, kWidgetFrameAttribute);
}

void DVControlView::MoveTo(const PMPoint& where, bool16 invalidate) {
  SetFrame(PMRect(where.X(), where.Y(), where.X() + frame_.Width(), where.Y() + frame_.Height()), invalidate);
}

void DVControlView::Resize(const PMPoint& dimensions, bool16 invalidate) {
  SetFrame(PMRect(frame_.Left(), frame_.Top(), frame_.Left() + dimensions.X(), frame_.Top() + dimensions.Y()), invalidate);
}

void DVControlView::SetClipToFrame(bool16 clip) {
  if (clip == clipped_) return;
  clipped_ = clip;
  HostUIInternal::Changed(this, WidgetAspect::kValue);
}

void DVControlView::Invalidate() { HostUIInternal::Changed(this, WidgetAspect::kValue); }

void DVControlView::ForceRedraw() {
  Invalidate();
  if (HostUIBackend* backend = HostUI::GetBackend()) backend->ProcessEvents();
}

void DVControlView::SetFontID(int32 fontID) {
  if (fontID == fontID_) return;
  fontID_ = fontID;
  HostUIInternal::Changed(this, WidgetAspect::kValue);
}

namespace HostWidgets {

PMPoint UserResize(IControlView* view, const PMPoint& dimensions) {
  if (!view) return PMPoint();
  const PMPoint size = view->ConstrainDimensions(dimensions);
  view->Resize(size, kTrue);
  return size;
}


void RegisterViewResource(const ViewResource& resource) {
  Resources()[{resource.plugInID, resource.rsrcID}] = resource;
}

void UnregisterViewResources(PluginID plugInID) {
  auto& all = Resources();
  for (auto it = all.begin(); it != all.end();) it = it->first.first == plugInID ? all.erase(it) : std::next(it);
}

const ViewResource* FindViewResource(PluginID plugInID, int32 rsrcID) {
  const auto found = Resources().find({plugInID, rsrcID});
  return found == Resources().end() ? nullptr : &found->second;
}

std::vector<std::pair<PluginID, int32>> ListViewResources() {
  std::vector<std::pair<PluginID, int32>> all;
  for (const auto& [key, resource] : Resources()) all.push_back(key);
  return all;
}

IControlView* CreateWidget(const WidgetSpec& spec, PluginID plugInID) {
  const ClassID boss = spec.boss != kInvalidClass ? spec.boss : DefaultBoss(spec.kind);
  InterfacePtr<IControlView> view(CreateObject2<IControlView>(boss, IID_ICONTROLVIEW));
  if (!view) return nullptr;
  view->SetWidgetKind(spec.kind);
  view->SetWidgetID(spec.widgetID);
  view->SetRsrcPluginID(plugInID);
  view->SetFontID(spec.fontID);
  if (spec.masked)
    if (InterfacePtr<ITextControlData> text(view.get(), IID_ITEXTCONTROLDATA); text) text->SetMasked(kTrue);
  if (spec.iconRsrcID) HostUIInternal::SetIcon(view.get(), plugInID, spec.iconRsrcID);
  if (spec.horizontal) RowPanels()[view.get()] = kTrue;
  if (spec.binding != kBindNone) Bindings()[view.get()] = spec.binding;
  view->SetFrame(spec.frame, kFalse);
  if (!spec.enabled) view->Disable(kFalse);
  if (!spec.visible) view->Hide();
  if (InterfacePtr<ITextControlData> text(view.get(), IID_ITEXTCONTROLDATA); text)
    text->SetString(spec.text, kFalse, kFalse);
  if (!spec.placeholder.IsEmpty())
    if (auto* own = dynamic_cast<DVControlView*>(view.get())) own->SetPlaceholder(spec.placeholder);
  if (InterfacePtr<IStringListControlData> strings(view.get(), IID_ISTRINGLISTCONTROLDATA); strings)
    for (const PMString& s : spec.strings) strings->AddString(s, IStringListControlData::kEnd, kFalse, kFalse);
  if (spec.selected)
    if (InterfacePtr<ITriStateControlData> state(view.get(), IID_ITRISTATECONTROLDATA); state)
      state->SetState(ITriStateControlData::kSelected, kFalse, kFalse);
  if (spec.chosenIndex >= 0)
    if (InterfacePtr<IDropDownListController> choice(view.get(), IID_IDROPDOWNLISTCONTROLLER); choice)
      choice->Select(spec.chosenIndex, kFalse, kFalse);
  InterfacePtr<IPanelControlData> panel(view.get(), IID_IPANELCONTROLDATA);
  for (const WidgetSpec& childSpec : spec.children) {
    InterfacePtr<IControlView> child(CreateWidget(childSpec, plugInID));
    if (child && panel) panel->AddWidget(child.get(), -1, kFalse);
  }
  HostUIInternal::WidgetMade(view.get());
  view->DoPostCreate();
  return view.forget();
}

IControlView* CreateViewFromResource(PluginID plugInID, int32 rsrcID) {
  const ViewResource* resource = FindViewResource(plugInID, rsrcID);
  return resource ? CreateWidget(resource->root, plugInID) : nullptr;
}

bool16 IsLaidOutInRow(const IControlView* panel) { return RowPanels().count(panel) ? kTrue : kFalse; }

int32 GetFrameBinding(const IControlView* view) {
  const auto found = Bindings().find(view);
  return found == Bindings().end() ? int32(kBindNone) : found->second;
}

void SetFrameBinding(const IControlView* view, int32 binding) {
  if (binding == kBindNone) Bindings().erase(view);
  else Bindings()[view] = binding;
}

std::string Dump(IControlView* root) {
  std::ostringstream out;
  if (root) DumpWidget(root, 0, out);
  return out.str();
}

}  // namespace HostWidgets
