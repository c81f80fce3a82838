#pragma once
// Inside libQuzaraHostUI: the layout view of one document, painting what
// the host's layout view draws and feeding the mouse to the host's tools.
#include <QImage>
#include <QRect>
#include <QWidget>

#include "HostLayoutView.h"
#include "UIDRef.h"

class QPainter;
class QScrollBar;

namespace HostUIQt {

// The host's graphics port over a painter already mapped to pasteboard
// points.
class QtGraphicsPort : public IGraphicsPort {
 public:
  explicit QtGraphicsPort(QPainter* painter) : painter_(painter) {}
  void gsave() override;
  void grestore() override;
  void translate(PMReal dx, PMReal dy) override;
  void scale(PMReal sx, PMReal sy) override;
  void setrgbcolor(PMReal r, PMReal g, PMReal b) override;
  void setopacity(PMReal opacity) override;
  void fillrect(const PMRect& rect) override;
  void strokerect(const PMRect& rect, PMReal lineWidth) override;
  void drawtext(const PMRect& rect, const PMString& text, PMReal size) override;
  bool16 drawimagefile(const std::string& path, const PMRect& rect) override;
  bool16 drawrgb(int32 width, int32 height, const unsigned char* pixels, const PMRect& rect) override;

 private:
  QPainter* painter_;
  QColor color_{0, 0, 0};
};

// A page of a document drawn as the layout view draws it (with its
// adornments), `pixelsPerPoint` pixels per point, on white.
QImage RenderPage(const UIDRef& page, double pixelsPerPoint, int32 flags);

class LayoutView : public QWidget {
 public:
  explicit LayoutView(const UIDRef& doc, QWidget* parent = nullptr);
  const UIDRef& Document() const { return doc_; }
  QSize sizeHint() const override;
  // Where the text tool's caret is drawn, in the view's pixels: at the
  // insertion point of the story being typed into, in the first frame that
  // shows it, laid out as the frame's text is drawn. Empty while no caret of
  // this document's story is there (a range selected, another document's
  // story, the frame gone).
  QRect CaretRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Typing with the text tool's caret in a story of this document.
  void keyPressEvent(QKeyEvent* event) override;
  // Jobs from a jobs panel, files from the desktop: the host's layout drop
  // target takes them where they are let go.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Whether the document is still open. Its window goes only when the
  // application window next follows the host, which it does not while the
  // program waits: until then the view paints and takes events of a
  // document that may have closed, and must touch nothing of it.
  bool IsOpen() const;
  void MakeFront();
  // Selected frames moved with the selection tool out of the view are
  // dragged out of it: they go back where they were and a frame drag
  // begins. True when it began.
  bool DragFramesOut(const QPointF& where);
  // The scroll bars follow the document's pages, its zoom and its scroll:
  // each shows while the pages reach past the view that way.
  void SyncScrollBars();
  void ScrolledByBar();
  UIDRef doc_;
  QScrollBar* across_ = nullptr;
  QScrollBar* down_ = nullptr;
  QPointF pressedAt_;
  bool moving_ = false;  // the selection tool is moving frames
};

}  // namespace HostUIQt
