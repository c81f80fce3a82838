#pragma once
// A widget of the host: a panel, a text, an edit box, a button, a check box,
// a drop-down or a tree view, known by its widget ID. Widgets are bosses;
// their values are on the data interfaces of the same boss (text, tri-state,
// string list, drop-down), their children on IPanelControlData, and their
// ISubject tells observers of changes. The widget model is headless: a UI back
// end, when one is loaded, shows it and feeds the user's edits back.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMTypes.h"

enum class WidgetKind : int32 {
  kPanel,       // a container; a panel, palette or dialog's root
  kStaticText,  // a label
  kEditBox,     // one line of text
  kButton,      // pressed, labelled by its text
  kCheckBox,    // a tri-state control
  kDropDown,    // a string list with one choice
  kTreeView,    // rows of a hierarchy adapter
  // Kinds added later keep the values above stable (they are stored in
  // resources declared in code and printed by the dump).
  kListBox,        // rows that are widget trees of their own (IViewListBoxControlData)
  kRadioCluster,   // a panel whose radio buttons exclude each other
  kRadioButton,    // a tri-state control; selecting one clears its cluster's others
  kMultiLineEdit,  // text of several lines, typed and wrapped at the frame's width
  kImage,          // draws a PNG or JPEG file (ISysFileData) or an icon resource
  kSplitter,       // two panes and a movable divider (ISplitterPanelControlData)
  kScrollPanel,    // a panel showing part of its content (IPanorama)
  kScrollBar,      // a value in a range (IScrollBarControlData)
  kColumnHeader,   // header columns: widths, order, sort indicator (IColumnHeaderData)
  kFileChooser,    // a path text and a button that asks for a file
  kComboBox,       // a string list whose entry may also be typed (ITextControlData)
  kGroupBox,       // a panel framed round its children, titled by its text (ITextControlData)
};

class IControlView : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ICONTROLVIEW.Get() };

  virtual int32 GetWidgetID() const = 0;
  virtual void SetWidgetID(int32 widgetID) = 0;
  virtual WidgetKind GetWidgetKind() const = 0;
  virtual void SetWidgetKind(WidgetKind kind) = 0;

  virtual bool16 IsVisible() const = 0;
  virtual void Show(bool16 doShow = kTrue) = 0;
  virtual void Hide() = 0;
  // Whether the widget takes input; a widget inside a disabled panel is
  // enabled itself and still shown disabled.
  virtual bool16 IsEnabled() const = 0;
  virtual void Enable(bool16 doEnable = kTrue, bool16 invalidate = kTrue) = 0;
  virtual void Disable(bool16 invalidate = kTrue) = 0;

  // The frame in the parent's coordinates; width or height 0 leaves the size
  // to the layout.
  virtual PMRect GetFrame() const = 0;
  virtual void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) = 0;
  virtual void MoveTo(const PMPoint& where, bool16 invalidate = kTrue) = 0;
  // Asks for a redraw at the next paint; ForceRedraw paints now.
  virtual void Invalidate() = 0;
  virtual void ForceRedraw() = 0;
  // The plug-in whose resource the widget was made from (0: made in code).
  virtual uint32 GetRsrcPluginID() const = 0;
  virtual void SetRsrcPluginID(uint32 plugInID) = 0;

  // The interface font the widget's texts are drawn in (an ID of the
  // session's IInterfaceFonts; 0 is the dialog font).
  virtual int32 GetFontID() const = 0;
  virtual void SetFontID(int32 fontID) = 0;

  // A new size (width, height), the top-left kept.
  virtual void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) = 0;
  // The size the widget takes when a person asks for `dimensions` (a
  // palette's panel dragged by its corner); HostWidgets::UserResize asks
  // this, then resizes to the answer.
  virtual PMPoint ConstrainDimensions(const PMPoint& dimensions) const = 0;
  // Called once the widget and its children were made from their resource.
  virtual void DoPostCreate() = 0;
};
