// The text editor's story view on Qt: a plain text box over the story of a
// story document, each edit of the person's made to the story by the host's
// text commands.
#include "QtStoryView.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>
#include <memory>

#include "CmdUtils.h"
#include "HostSelection.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "WideString.h"

namespace HostUIQt {

namespace {
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

QString ToQString(const std::u16string& units) {
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}
std::u16string ToUnits(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}
}  // namespace

TextChange ChangeBetween(const std::u16string& before, const std::u16string& after) {
  const size_t shorter = std::min(before.size(), after.size());
  size_t head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  // A pair whose second unit changed is changed whole.
  if (head > 0 && head < std::max(before.size(), after.size()) && IsHighSurrogate(before[head - 1])) --head;
  size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  // Likewise a pair whose first unit changed.
  if (tail > 0 && IsLowSurrogate(before[before.size() - tail])) --tail;
  TextChange change;
  change.start = static_cast<int32>(head);
  change.removed = static_cast<int32>(before.size() - head - tail);
  change.inserted = after.substr(head, after.size() - head - tail);
  return change;
}

StoryView::StoryView(const UIDRef& doc, QWidget* parent) : QPlainTextEdit(parent), doc_(doc) {
  setObjectName("storyview");
  // Ctrl+Z is the box's own undo: the host keeps no undo of a story's text,
  // and what the box takes back reaches the story as any edit does.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  document()->setDocumentMargin(12);
  IDataBase* db = doc_.GetDataBase();
  setReadOnly(db && db->IsReadOnly());
  Follow();
  QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { Edited(); });
}

bool StoryView::IsOpen() const {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  for (int32 i = 0; docs && i < docs->GetDocCount(); ++i)
    if (docs->GetNthDoc(i) == doc_) return true;
  return false;
}

UIDRef StoryView::Story() const {
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc_);
  return stories && stories->GetUIDListLength() > 0 ? stories->GetNthUIDRef(0) : kInvalidUIDRef;
}

void StoryView::Show(const QString& text) {
  if (toPlainText() == text) return;
  // Where the person was stays where it was, as far as the text still
  // reaches.
  const int at = std::min<int>(textCursor().position(), static_cast<int>(text.size()));
  showing_ = true;
  setPlainText(text);
  QTextCursor cursor = textCursor();
  cursor.setPosition(at);
  setTextCursor(cursor);
  showing_ = false;
}

void StoryView::Follow() {
  if (!IsOpen()) return;
  InterfacePtr<IStoryText> story = InstantiateInterface<IStoryText>(Story());
  if (!story) return;
  Show(ToQString(story->GetText().GetUTF16()));
}

void StoryView::focusInEvent(QFocusEvent* event) {
  // The story typed into is the front document's, whose commands the menus
  // run (File > Save, the plug-ins' check-in).
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  if (IsOpen() && docs && docs->GetFrontDoc() != doc_) docs->SetFrontDoc(doc_);
  QPlainTextEdit::focusInEvent(event);
}

void StoryView::Edited() {
  if (showing_ || !IsOpen()) return;
  const UIDRef storyRef = Story();
  InterfacePtr<IStoryText> story = InstantiateInterface<IStoryText>(storyRef);
  InterfacePtr<ITextModelCmds> cmds = InstantiateInterface<ITextModelCmds>(storyRef);
  if (!story || !cmds) return;
  const std::u16string before = story->GetText().GetUTF16();
  const TextChange change = ChangeBetween(before, ToUnits(toPlainText()));
  if (change.IsNone()) return;
  bool done = true;
  if (change.removed > 0) {
    InterfacePtr<ICommand> remove(cmds->DeleteCmd(RangeData(change.start, change.start + change.removed)));
    done = remove && CmdUtils::ProcessCommand(remove.get()) == kSuccess;
  }
  if (done && !change.inserted.empty()) {
    InterfacePtr<ICommand> insert(cmds->InsertCmd(change.start, std::make_shared<WideString>(change.inserted)));
    done = insert && CmdUtils::ProcessCommand(insert.get()) == kSuccess;
  }
  // A refused edit (a plug-in keeps a story not checked out unchanged), or
  // one half made: the view shows what the story holds.
  if (IsOpen()) Follow();
}

}  // namespace HostUIQt
