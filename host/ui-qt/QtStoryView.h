#pragma once
// Inside libQuzaraHostUI: the text editor's view of one story document, its
// story's text as the person reads, types into and saves it.
#include <QPlainTextEdit>
#include <string>

#include "UIDRef.h"

namespace HostUIQt {

// One change that turns a text into another: `removed` UTF-16 units at
// `start` give way to `inserted`. Never splits a character's two surrogate
// units; no change at all is an empty removal and insertion.
struct TextChange {
  int32 start = 0;
  int32 removed = 0;
  std::u16string inserted;
  bool IsNone() const { return removed == 0 && inserted.empty(); }
};
TextChange ChangeBetween(const std::u16string& before, const std::u16string& after);

class StoryView : public QPlainTextEdit {
 public:
  explicit StoryView(const UIDRef& doc, QWidget* parent = nullptr);
  const UIDRef& Document() const { return doc_; }
  // Shows the story's text again when the story changed other than by the
  // keys typed here (an undo, a script, the workflow bringing it up to
  // date); nothing while it is as last shown.
  void Follow();

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  // Whether the document is still open: its window goes only when the
  // application window next follows the host (never while the program
  // waits), and until then the view must touch nothing of a document that
  // closed.
  bool IsOpen() const;
  UIDRef Story() const;
  // The person's edit of the shown text, made to the story by the host's
  // text commands (so that it can be undone, and a plug-in may refuse it);
  // a refused edit is taken back from the view.
  void Edited();
  void Show(const QString& text);
  UIDRef doc_;
  bool showing_ = false;
};

}  // namespace HostUIQt
