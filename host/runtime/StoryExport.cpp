// The front document's selection and the export of its selected story.
#include <string>

#include "AtomicWrite.h"
#include "HostStoryExport.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IPageItem.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "XmlEscape.h"

namespace {

UIDRef StoryExportFrontDoc() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  return documents ? documents->GetFrontDoc() : kInvalidUIDRef;
}

using HostXml::Escaped;

// The story shown by the first selected frame, or the one story of a story
// document in front.
UID SelectedStory(const UIDRef& front) {
  IDataBase* db = front.GetDataBase();
  const UIDList selected = HostSelection::GetSelectedItems();
  for (int32 i = 0; i < selected.Length(); ++i) {
    InterfacePtr<IPageItem> frame = InstantiateInterface<IPageItem>(UIDRef(db, selected[i]));
    if (!frame) continue;
    const UID content = frame->GetContentUID();
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(UIDRef(db, content));
    if (text) return content;
  }
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(UIDRef(db, front.GetUID()));
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(UIDRef(db, front.GetUID()));
  if (document && document->IsStoryDocument() && stories && stories->GetUIDListLength() > 0)
    return stories->GetNthUID(0);
  return kInvalidUID;
}

}  // namespace

ErrorCode HostStoryExport::ExportSelectedStory(const IDFile& file) {
  const UIDRef front = StoryExportFrontDoc();
  if (!front.GetDataBase()) return kFailure;
  const UID story = SelectedStory(front);
  if (story == kInvalidUID) return kFailure;
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(front);
  return WriteStory(UIDRef(front.GetDataBase(), story), file, document ? document->GetName() : PMString());
}

ErrorCode HostStoryExport::WriteStory(const UIDRef& story, const IDFile& file, const PMString& name) {
  IDataBase* db = story.GetDataBase();
  if (!db || file.IsEmpty()) return kFailure;
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  if (!text) return kFailure;
  // No white space between the elements: the story is read back as all the
  // text the file's elements hold, so any would join the story's words.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyfile version=\"1\"><story uid=\"";
  xml += std::to_string(story.GetUID().Get());
  xml += "\" name=\"";
  xml += Escaped(name.GetUTF8String());
  xml += "\"><content>";
  xml += Escaped(text->GetText().GetUTF8String());
  xml += "</content></story></storyfile>\n";
  HostRuntime::AtomicFileWriter writer(file.GetPath());
  if (!writer.Ok() || !writer.Write(xml.data(), xml.size()) || !writer.Commit()) return kFailure;
  return kSuccess;
}
