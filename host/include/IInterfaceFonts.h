#pragma once
// The fonts the host draws its interface in, by font ID (a control view's
// IControlView::GetFontID). On the session (IID_IINTERFACEFONTS).
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IControlView;

// One interface font: its name, its size in points, and its metrics.
class InterfaceFontInfo {
 public:
  InterfaceFontInfo() = default;
  InterfaceFontInfo(const PMString& name, int32 height, int16 ascent, int16 descent, int16 leading)
      : name_(name), height_(height), ascent_(ascent), descent_(descent), leading_(leading) {}
  // Empty for a default-constructed info (no font known).
  PMString GetFontName() const { return name_; }
  int32 GetFontHeight() const { return height_; }
  // Ascent, descent and leading in points; the line height is their sum plus 1.
  void GetMetrics(int16* ascent, int16* descent, int16* leading) const {
    if (ascent) *ascent = ascent_;
    if (descent) *descent = descent_;
    if (leading) *leading = leading_;
  }
  // The same in the drawing context of a view (its window's scale is one
  // point a pixel, so the font's own metrics).
  void GetMetrics(const IControlView* /*context*/, int16* ascent, int16* descent, int16* leading) const {
    GetMetrics(ascent, descent, leading);
  }
  bool16 IsValid() const { return height_ > 0 ? kTrue : kFalse; }

 private:
  PMString name_;
  int32 height_ = 0;
  int16 ascent_ = 0;
  int16 descent_ = 0;
  int16 leading_ = 0;
};

class IInterfaceFonts : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IINTERFACEFONTS.Get() };
  enum FontID : int32 { kDialogFont = 0, kPaletteFont = 1, kBoldDialogFont = 2 };
  // The font of an ID; a default-constructed info for an unknown ID.
  virtual InterfaceFontInfo GetFontInfo(int32 fontID) const = 0;
};

// Measures texts as a widget draws them. On every widget boss that shows
// text (IID_ITEXTMEASURE).
class ITextMeasure : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITEXTMEASURE.Get() };
  // The lines `text` takes wrapped at `width` points in that font: words
  // move to the next line, a word wider than the line is broken, "\n"
  // starts a line; at least 1.
  virtual int32 CountLines(const PMString& text, const InterfaceFontInfo& font, int32 width) const = 0;
  // The width of one line of `text` unwrapped.
  virtual int32 MeasureWidth(const PMString& text, const InterfaceFontInfo& font) const = 0;
};
