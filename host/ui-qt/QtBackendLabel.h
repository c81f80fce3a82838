#pragma once
// Inside libQuzaraHostUI: the back end's labels: a static text of the widget
// model shown as a label a person can select and copy from, wrapping a long
// word (a path, a link, a server's message) where it would not fit, or kept
// to one line with an ellipsis where its frame has room for one only.
#include <algorithm>
#include <vector>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QString>

#include "QtReadable.h"

namespace HostUIQtBackend {

// A label wraps only between words: a word longer than a line (a path, a
// link, a server's unbroken message) would hold its window wider than the
// screen, or be cut at its edge. Such a word gets break opportunities (zero
// width spaces, which show as nothing) so it wraps like the rest.
// `inserted`, when given, marks the shown characters that are such breaks.
QString Breakable(const QString& text, std::vector<bool>* inserted = nullptr);

// A label a person can select text in. What it copies (the copy key, its
// context menu, the selection of systems that have one) is the text as the
// program gave it: the breaks Breakable added are the label's, not the
// user's, and would follow the text into whatever it is pasted in (a path
// that no longer opens, a job name that no longer matches).
class SelectableLabel : public QLabel {
 public:
  // A word that fits a line of a dialog (a server's address, a file's name)
  // is shown whole: the label is at least as wide as it, so it is neither
  // broken after "http://" nor cut. Only a longer one gets breaks.
  // A column header's title, or a text placed in a frame one line high (a
  // cell of a list's row): one line, cut short with an ellipsis when it is
  // wider than its place (the whole text is its tip), never wrapped into a
  // second line there is no room for.
  // A frame made taller again (a note grown to its lines) wraps again.
  void SetOneLine(bool oneLine = true) {
    if (oneLine == oneLine_) return;
    const QString whole = UserText();
    oneLine_ = oneLine;
    setWordWrap(!oneLine);
    if (oneLine) {
      whole_ = whole;
      ShowOneLine();
    } else {
      whole_.clear();
      setToolTip(QString());
      setProperty(HostUIQt::kReadableGivenText, QVariant());
      SetShownText(whole);
    }
  }
  void SetShownText(const QString& text) {
    if (oneLine_) {
      whole_ = text;
      ShowOneLine();
      return;
    }
    if (WidestWord(text) <= kWholeWordWidth) {
      inserted_.assign(static_cast<size_t>(text.size()), false);
      setText(text);
    } else {
      setText(Breakable(text, &inserted_));
    }
    updateGeometry();
  }
  QSize minimumSizeHint() const override {
    if (oneLine_) return QSize(0, QLabel::minimumSizeHint().height());
    QSize least = QLabel::minimumSizeHint();
    const int word = WidestWord(text());
    if (wordWrap() && word <= kWholeWordWidth) {
      const QMargins margins = contentsMargins();
      // A few pixels over the word: the label lays text out in fractions of
      // a pixel, and at the word's rounded width it may still break it.
      least.setWidth(std::max(least.width(), word + margins.left() + margins.right() + 2 * margin() + 4));
    }
    return least;
  }
  // The text as given, without the added breaks.
  QString UserText() const {
    if (oneLine_) return whole_;
    const QString shown = text();
    QString out;
    for (int i = 0; i < shown.size(); ++i)
      if (static_cast<size_t>(i) >= inserted_.size() || !inserted_[static_cast<size_t>(i)]) out.append(shown.at(i));
    return out;
  }
  // The selected text without the added breaks.
  QString SelectedUserText() const {
    const int start = selectionStart();
    if (start < 0) return QString();
    const QString shown = text();
    const int end = std::min<int>(shown.size(), start + static_cast<int>(selectedText().size()));
    QString out;
    for (int i = start; i < end; ++i)
      if (static_cast<size_t>(i) >= inserted_.size() || !inserted_[static_cast<size_t>(i)]) out.append(shown.at(i));
    return out;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      if (hasSelectedText()) QGuiApplication::clipboard()->setText(SelectedUserText());
      event->accept();
      return;
    }
    QLabel::keyPressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // The label has just put its selection where the system keeps one.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelectedText())
      clipboard->setText(SelectedUserText(), QClipboard::Selection);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu menu(this);
    QAction* copy = menu.addAction(QLabel::tr("&Copy"));
    copy->setEnabled(hasSelectedText());
    QObject::connect(copy, &QAction::triggered, this,
                     [this] { QGuiApplication::clipboard()->setText(SelectedUserText()); });
    QAction* all = menu.addAction(QLabel::tr("Select All"));
    QObject::connect(all, &QAction::triggered, this, [this] { setSelection(0, static_cast<int>(text().size())); });
    menu.exec(event->globalPos());
  }

 private:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (oneLine_) ShowOneLine();
  }
  // Room kept at its side (a column title's for the sort arrow) narrows
  // what one line shows too.
  bool event(QEvent* event) override {
    const bool taken = QLabel::event(event);
    if (event->type() == QEvent::ContentsRectChange && oneLine_) ShowOneLine();
    return taken;
  }
  void ShowOneLine() {
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(0, contentsRect().width()));
    inserted_.assign(static_cast<size_t>(shown.size()), false);
    if (text() != shown) setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
    // The readability check measures the text given, not what fits.
    setProperty(HostUIQt::kReadableGivenText, whole_);
  }
  bool oneLine_ = false;
  QString whole_;  // one line: the whole text, of which the label shows what fits
  static constexpr int kWholeWordWidth = 480;  // pixels: fits any dialog on a screen
  // The widest run of the text a line cannot break within (a break Breakable
  // added ends a run).
  int WidestWord(const QString& text) const {
    const QFontMetrics metrics(font());
    int widest = 0;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
      if (i < text.size() && !text.at(i).isSpace() && text.at(i) != QChar(0x200B)) continue;
      if (i > start) widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, i - start)));
      start = i + 1;
    }
    return widest;
  }
  std::vector<bool> inserted_;  // per shown character: a break Breakable added
};

}  // namespace HostUIQtBackend
