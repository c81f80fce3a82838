#pragma once
// Layout views: how a document's pages and page items are drawn and where a
// point of a view lies on the pasteboard. Every open layout document has one
// view, headless too: its zoom and scroll position, its invalidations and
// its drawing are the host's, and a UI back end only paints what the view
// draws (into its IGraphicsPort) and feeds the person's mouse into the
// tools (HostTools.h).
//
// View coordinates are pixels from the view's top-left corner:
//   view = (pasteboard - scroll) * zoom + kViewMargin
// Pages lie on the pasteboard as ISpread.h says.
#include <functional>
#include <string>
#include <vector>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

// What the view draws with. Coordinates are pasteboard points; the port
// maps them to its device (the Qt view, a page snapshot, a recorder).
class IGraphicsPort {
 public:
  virtual ~IGraphicsPort() = default;
  virtual void gsave() = 0;
  virtual void grestore() = 0;
  virtual void translate(PMReal dx, PMReal dy) = 0;
  virtual void scale(PMReal sx, PMReal sy) = 0;
  // Colour components from 0 to 1; opacity from 0 (none) to 1.
  virtual void setrgbcolor(PMReal r, PMReal g, PMReal b) = 0;
  virtual void setopacity(PMReal opacity) = 0;
  virtual void fillrect(const PMRect& rect) = 0;
  virtual void strokerect(const PMRect& rect, PMReal lineWidth) = 0;
  // Text set in `rect`, wrapped at its width, `size` points high.
  virtual void drawtext(const PMRect& rect, const PMString& text, PMReal size) = 0;
  // An image file (PNG, JPEG) drawn into `rect`; kFalse when the port cannot
  // read it (nothing is drawn then).
  virtual bool16 drawimagefile(const std::string& path, const PMRect& rect) = 0;
  // Draws a raster of width x height pixels (rows top to bottom, 3 bytes R,
  // G, B a pixel) scaled into `rect`; kFalse when the port cannot (nothing is
  // drawn then).
  virtual bool16 drawrgb(int32 width, int32 height, const unsigned char* pixels, const PMRect& rect) {
    (void)width, (void)height, (void)pixels, (void)rect;
    return kFalse;
  }
};

// What a drawing hands an adornment.
struct GraphicsData {
  IGraphicsPort* port = nullptr;
  PMReal zoom = 1.0;
  IGraphicsPort* GetGraphicsPort() const { return port; }
};

// A shape drawn around a page item or a page: a plug-in's boss carrying
// IAdornmentShape, named by its class in the object's IAdornmentList. The
// host makes the boss when it draws and calls DrawAdornment with the object.
class IAdornmentShape : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x2C26 };
  // Draw order bits: when the shape is drawn.
  enum DrawOrder : int32 { kBeforeShape = 0x80, kAfterShape = 0x100 };
  // Drawing flags: printing, and drawing a page snapshot (preview or
  // export); the layout view draws with neither.
  enum DrawFlags : int32 { kPrinting = 0x200, kSnapshot = 0x1000 };
  virtual int32 GetDrawOrderBits() = 0;
  virtual void DrawAdornment(const UIDRef& shape, int32 drawOrder, GraphicsData* gd, int32 flags) = 0;
  virtual PMRect GetPaintedAdornmentBounds(const UIDRef& shape, const PMRect& shapeBounds) = 0;
  virtual PMRect GetPrintedAdornmentBounds(const UIDRef& shape, const PMRect& shapeBounds) = 0;
  virtual void AddToContentInkBounds(const UIDRef& shape, PMRect* inkBounds) = 0;
  virtual PMReal GetPriority() = 0;
  virtual void Inval(const UIDRef& shape) = 0;
  virtual bool16 WillPrint() = 0;
  virtual bool16 WillDraw(const UIDRef& shape) = 0;
  virtual bool16 HitTest(const UIDRef& shape, const PMPoint& point) = 0;
};

// On page items and pages: the adornments drawn with them, by class.
class IAdornmentList : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x2C25 };
  // Adds the class (once); adornments draw in ascending `order`, equals in
  // the order added.
  virtual void AddAdornment(ClassID adornment, int32 order) = 0;
  virtual ErrorCode RemoveAdornment(ClassID adornment) = 0;
  // Whether the class is there with draw-order bits within `mask` (the
  // adornment's GetDrawOrderBits).
  virtual bool16 HasAdornment(ClassID adornment, int32 mask = 0x3FFF) const = 0;
  virtual int32 GetCount() const = 0;
  virtual ClassID GetNthAdornment(int32 n) const = 0;
};

// The layout utilities (utilities boss).
class ILayoutUIUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1D03E };
  // The front document; kInvalidUIDRef with none open.
  virtual UIDRef GetFrontDocument() const = 0;
  // Whether the front document is a layout with a view (story documents
  // have none).
  virtual bool16 HasFrontLayout() const = 0;
  // Marks the document's views for redrawing; the front view at once when
  // `now` (the back end paints before returning).
  virtual void InvalidateViews(const UIDRef& doc) = 0;
  virtual void InvalidateFrontView(bool16 now) = 0;
  // A point of the front view (pixels) on the pasteboard.
  virtual PMPoint GlobalToPasteboard(const PMPoint& viewPoint) const = 0;
  // The topmost page item of the front document under the pasteboard point
  // (a group rather than its member); kInvalidUIDRef over none.
  virtual UIDRef HitTest(const PMPoint& pasteboardPoint) const = 0;
  // The spread of the front document whose page lies nearest the point;
  // kInvalidUIDRef without a document.
  virtual UIDRef GetSpreadUnderPoint(const PMPoint& pasteboardPoint) const = 0;
};

namespace HostLayoutView {
constexpr double kViewMargin = 24.0;

// Whether the document has a layout view (an open layout document).
bool16 HasView(const UIDRef& doc);
// The front document when it has a layout view; kInvalidUIDRef otherwise.
UIDRef FrontLayout();
PMReal GetZoom(const UIDRef& doc);
// Clamped to 0.1 to 8.
void SetZoom(const UIDRef& doc, PMReal zoom);
PMPoint GetScroll(const UIDRef& doc);
void SetScroll(const UIDRef& doc, const PMPoint& pasteboardTopLeft);
PMPoint ViewToPasteboard(const UIDRef& doc, const PMPoint& viewPoint);
PMPoint PasteboardToView(const UIDRef& doc, const PMPoint& pasteboardPoint);
// The pasteboard area the document's pages take (their union), for scroll
// ranges.
PMRect GetPagesBounds(const UIDRef& doc);

// Page items of a page in drawing order, backmost first (groups as one).
UIDList GetItemsInDrawOrder(const UIDRef& page);
// The item's bounds on the pasteboard.
PMRect GetPasteboardBounds(const UIDRef& item);

// Draws the document's pages, their items, the selection's handles (unless
// kSnapshot is in `flags`) and the adornments, on the pasteboard
// coordinates of `port`.
void Draw(const UIDRef& doc, IGraphicsPort* port, int32 flags = 0);
// Draws one page with its items and adornments, the page's top-left at 0,0.
void DrawPage(const UIDRef& page, IGraphicsPort* port, int32 flags);

// How often the document's views were invalidated; the back end's callback
// hears each invalidation (doc, paint now).
int32 CountInvalidations(const UIDRef& doc);
void SetInvalidateCallback(std::function<void(const UIDRef&, bool16)> callback);
// Invalidates the document's views (nothing for a document without one).
void InvalidateViews(const UIDRef& doc, bool16 now);

// The document's frame-edges display option (View > Show/Hide Frame Edges):
// whether the edges of its frames are drawn. Shown until hidden; a document
// without a layout view answers shown. Changing it redraws the views.
bool16 AreFrameEdgesShown(const UIDRef& doc);
void ShowFrameEdges(const UIDRef& doc, bool16 shown);
}  // namespace HostLayoutView
