/*
 * Writes documents as XML and reads them back. Serialize walks the database into a Writer; with
 * payload pieces, the stories' texts are left out of the structure and WriteWithPayload puts them
 * between its head and tail, copying unchanged ones straight from the file they lie in. Reading
 * goes the other way: ReadStructure finds the payload from the file's end, the XML parser sees
 * just the structure, and a Reader creates objects under their stored UIDs before checking the
 * references between them. Stories keep a span into the open file until their text is asked for.
 * The fixed length of the tail ties both directions together.
 */
#include <algorithm>
// Reading and writing the host's document file format (HostDocumentFile.h).
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AtomicWrite.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IPMPersist.h"
#include "IDFile.h"
#include "DocumentsInternal.h"
#include "HostDocumentFile.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ISpread.h"
#include "IHostSettings.h"
#include "ILink.h"
#include "LinkCacheInternal.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "URI.h"

namespace {

using HostDocs::DataBase;

constexpr const char* kRoot = "hostdocument";

// A link stored as a reference without a scheme ("picture.png",
// "art/logo%20blue.png") names its file from the document's folder, as a
// layout moved with its pictures beside it keeps them: the link is given the
// file address of that file. An absolute path becomes its address; an
// address stays as it is.
URI DocumentFileLinkAddress(const std::string& stored, const std::string& documentFolder) {
  const URI asStored(stored);
  if (stored.empty() || asStored.IsValid()) return asStored;
  const std::string decoded = FileUtils::URLToPMString(PMString(stored)).GetUTF8String();
  if (decoded.empty()) return asStored;
  std::filesystem::path path(decoded);
  if (path.is_relative()) {
    if (documentFolder.empty()) return asStored;
    std::error_code error;
    path = std::filesystem::absolute(std::filesystem::path(documentFolder) / path, error);
    if (error) return asStored;
  }
  // Normalising works on the path's text alone, without looking at the disk:
  // "/jobs/a/../pics/b.png" becomes "/jobs/pics/b.png".
  const URI address = URI::FromFile(IDFile(path.lexically_normal().string()));
  return address.IsEmpty() ? asStored : address;
}

// Whether XML 1.0 can carry the UTF-8 text: valid UTF-8 of characters that
// XML allows (no C0 controls but tab, line feed and carriage return; no
// surrogates, U+FFFE or U+FFFF).
bool XmlCanCarry(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    uint32 c = *p;
    // The lead byte tells how many bytes follow: 0xC3 shifted right by five is 6, so one more. A
    // continuation byte or an invalid lead gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Refuses a sequence cut off by the end of the text before the loop reads beyond it: with one
    // byte left and one more needed, 1 <= 1 fails.
    if (extra < 0 || end - p <= extra) return false;
    // Strips the length bits from the lead byte; the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three bytes to come. For C3 A9 this leaves 3, and the loop makes it (3 << 6) | 0x29, which
    // is 0xE9.
    if (extra) c &= 0x3Fu >> extra;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      c = (c << 6) | (p[i] & 0x3F);
    }
    static const uint32 kMin[] = {0, 0x80, 0x800, 0x10000};
    // Each length has a smallest value it may be used for. C0 80 decodes to 0, below 0x80, and is
    // refused although its bits are well formed.
    if (c < kMin[extra]) return false;  // overlong
    p += extra + 1;
    if (c < 0x20 ? (c != 0x9 && c != 0xA && c != 0xD)
                 : (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF)
      return false;
  }
  return true;
}

// Text that XML cannot carry is written as the hex of its bytes under the
// name followed by "hex".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0xF]);
  }
  return out;
}

// The reverse of Hex, and as strict as Hex is regular: an odd length or any character but 0-9 and
// a-f, capitals included, gives nullopt. An empty string is valid and gives empty bytes.
std::optional<std::string> Unhex(const std::string& hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (size_t j = i; j < i + 2; ++j) {
      const char c = hex[j];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    bytes.push_back(static_cast<char>(v));
  }
  return bytes;
}

// A text the payload section can carry: XML text that does not end its
// CDATA section.
bool PayloadCanCarry(const std::string& text) { return XmlCanCarry(text) && text.find("]]>") == std::string::npos; }

// The payload section closes the file: the stories' texts one after
// another in one CDATA section, then its length in a fixed-width element,
// so that a reader finds the section from the file's end and parses only
// the structure before it.
constexpr const char* kPayloadOpen = "<payload><![CDATA[";
// The largest 64-bit value, 18446744073709551615, has 20 digits, so every length fits and the zero
// padding keeps the width constant.
constexpr size_t kLengthDigits = 20;
std::string PayloadTail(uint64 length) {
  char digits[kLengthDigits + 1];
  std::snprintf(digits, sizeof digits, "%020llu", static_cast<unsigned long long>(length));
  return std::string("]]></payload>\n <payloadend length=\"") + digits + "\"/>\n</hostdocument>\n";
}
// The same for every length because the digits are padded. WriteWithPayload and ReadStructure both
// count on it to find the border between payload and tail.
const size_t kPayloadTailSize = PayloadTail(0).size();

// What a save writes into the payload section, in order: a story's text
// as bytes, or copied from the file it lies in unchanged.
struct PayloadPiece {
  // The story is kept so that its text can be bound to the new file after a save.
  UID story;
  std::string bytes;
  HostDocs::TextSpan span;  // used when span.file is set
  uint64 at = 0;            // in the section
  // A piece holds either a span or bytes, and the file pointer decides which; an empty story is a
  // piece of length 0.
  uint64 Length() const { return span.file ? span.length : bytes.size(); }
};

// ---- writing

class Writer {
 public:
  // The buffer is declared before the writer, so it exists when the writer is made on top of it.
  // If either cannot be made, w_ is null and Ok answers false.
  Writer() : buffer_(xmlBufferCreate()), w_(buffer_ ? xmlNewTextWriterMemory(buffer_, 0) : nullptr) {}
  // The writer goes first, as freeing it flushes into the buffer.
  ~Writer() {
    if (w_) xmlFreeTextWriter(w_);
    if (buffer_) xmlBufferFree(buffer_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // One failed call makes this false for good, so callers can write a whole document and ask once
  // at the end.
  bool Ok() const { return w_ && ok_; }
  void Start(const char* name) { Check(xmlTextWriterStartElement(w_, Cast(name))); }
  void End() { Check(xmlTextWriterEndElement(w_)); }
  void Attr(const char* name, const std::string& value) {
    if (XmlCanCarry(value))
      Check(xmlTextWriterWriteAttribute(w_, Cast(name), Cast(value.c_str())));
    else
      Check(xmlTextWriterWriteAttribute(w_, Cast((std::string(name) + "hex").c_str()), Cast(Hex(value).c_str())));
  }
  void Attr(const char* name, int64 value) { Attr(name, std::to_string(value)); }
  void Attr(const char* name, uint64 value) { Attr(name, std::to_string(value)); }
  void Attr(const char* name, UID value) { Attr(name, static_cast<int64>(value.Get())); }
  // Seventeen significant digits are enough for a double to come back bit for bit, so page sizes
  // and frames do not drift over repeated saves. 0.1 is written as 0.10000000000000001.
  void Real(const char* name, double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    Attr(name, std::string(text));
  }
  // Has to come before anything else inside the element: the hex form is an attribute, which can
  // be added only while the start tag is still open.
  void Text(const std::string& text) {
    if (XmlCanCarry(text))
      Check(xmlTextWriterWriteString(w_, Cast(text.c_str())));
    else
      Attr("content", text);  // as "contenthex"
  }
  void CData(const std::string& text) { Check(xmlTextWriterWriteCDATA(w_, Cast(text.c_str()))); }
  void BeginDocument() {
    Check(xmlTextWriterSetIndent(w_, 1));
    Check(xmlTextWriterStartDocument(w_, nullptr, "UTF-8", nullptr));
  }
  // Fills out only if every call succeeded. The writer is freed here to flush it, and set to null
  // so that the destructor does not free it again; nothing can be written afterwards.
  bool Finish(std::string* out) {
    Check(xmlTextWriterEndDocument(w_));
    if (!Ok()) return false;
    xmlFreeTextWriter(w_);  // flushes into the buffer
    w_ = nullptr;
    out->assign(reinterpret_cast<const char*>(xmlBufferContent(buffer_)), static_cast<size_t>(xmlBufferLength(buffer_)));
    return true;
  }

 private:
  static const xmlChar* Cast(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
  void Check(int rc) {
    if (rc < 0) ok_ = false;
  }
  xmlBufferPtr buffer_;
  xmlTextWriterPtr w_;
  bool ok_ = true;
};

// Starts a child element, so the owner's attributes must all be written before this is called. An
// object without labels gets no element, which Reader::Labels takes as success.
void WriteLabels(Writer& w, IDataBase* db, UID uid) {
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(db, uid));
  if (!labels) return;
  const K2Vector<PMString> keys = labels->GetKeys();
  if (keys.empty()) return;
  w.Start("labels");
  for (const PMString& key : keys) {
    w.Start("label");
    w.Attr("key", key.GetUTF8String());
    w.Attr("value", labels->GetTag(key).GetUTF8String());
    w.End();
  }
  w.End();
}

// The interfaces the plug-ins add to a class of objects, with their
// implementations: those whose implementation is an IPMPersist keep data
// with the document.
std::map<uint32, ImplementationID> PlugInInterfaces(ClassID cls) {
  // Tables owned by "Host" are left out because the host writes its own data itself. emplace keeps
  // the entry found first where two plug-ins list the same interface.
  std::map<uint32, ImplementationID> found;
  for (const ComponentRegistry::ListedBoss& boss : ComponentRegistry::ListBosses()) {
    if (boss.classID != cls || boss.owner == "Host") continue;
    // A boss answers an interface from the first table that lists it.
    for (const BossInterfaceEntry& entry : boss.interfaces) found.emplace(entry.iid.Get(), entry.impl);
  }
  return found;
}

// An object's interface as an IPMPersist, or nullptr; `held` keeps the
// reference Instantiate gave.
struct HeldPersist {
  // The object is kept even if it is no IPMPersist, because the reference has to be given back
  // either way. The cast gives null for a null object too.
  HeldPersist(IDataBase* db, UID uid, uint32 iid) : held(db->Instantiate(uid, PMIID(iid))) {
    persist = dynamic_cast<IPMPersist*>(held);
  }
  ~HeldPersist() {
    if (held) held->Release();
  }
  HeldPersist(const HeldPersist&) = delete;
  HeldPersist& operator=(const HeldPersist&) = delete;
  IPMUnknown* held;
  IPMPersist* persist = nullptr;
};

// <data iid="N" hex="..."/> for each plug-in implementation of the object
// that keeps data, then the data read from the file that no loaded plug-in
// took.
void WritePlugInData(Writer& w, DataBase* db, UID uid, const std::map<uint32, ImplementationID>& interfaces) {
  // Remembers the interfaces a loaded plug-in has written, so that the older data kept for the
  // same interface is not written a second time below.
  std::set<uint32> written;
  for (const auto& [iid, impl] : interfaces) {
    HeldPersist object(db, uid, iid);
    if (!object.persist) continue;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite());
    // ReadWrite serves both directions; the stream decides which. This one collects what the
    // plug-in writes, and Reader::PlugInData hands the same call a stream to read from.
    object.persist->ReadWrite(stream.get(), impl);
    w.Start("data");
    w.Attr("iid", std::to_string(iid));
    w.Attr("hex", Hex(std::string(stream->GetBuffer(), stream->GetLength())));
    w.End();
    written.insert(iid);
  }
  if (const std::map<uint32, std::string>* kept = db->KeptData(uid)) {
    for (const auto& [iid, hex] : *kept) {
      if (written.count(iid)) continue;
      w.Start("data");
      w.Attr("iid", std::to_string(iid));
      // Written as the hex it was read as, so data of a plug-in that is not loaded survives a save
      // unchanged.
      w.Attr("hex", hex);
      w.End();
    }
  }
}

// With `pieces` the stories' texts that the payload section can carry go
// there (their place and length in the structure), the others inline.
bool Serialize(DataBase* db, int32 format, std::string* out, std::vector<PayloadPiece>* pieces = nullptr) {
  const UID root = db->GetRootUID();
  const UIDRef doc(db, root);
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(doc);
  InterfacePtr<IInCopyStoryList> storyList = InstantiateInterface<IInCopyStoryList>(doc);
  // Without these four interfaces the structure would be incomplete, so nothing is produced at
  // all.
  if (!document || !pages || !sections || !storyList) return false;

  Writer w;
  if (!w.Ok()) return false;
  w.BeginDocument();
  w.Start(kRoot);
  w.Attr("format", static_cast<int64>(format));
  w.Attr("kind", std::string(db->GetKind() == DataBase::Kind::kStory ? "story" : "layout"));
  w.Attr("name", document->GetName().GetUTF8String());
  // Stored so that numbering goes on from the same place after loading, rather than from the
  // highest UID that happens to be in the file.
  w.Attr("nextuid", static_cast<int64>(db->NextUID()));
  InterfacePtr<IWorkspaceBoolPref> pref = InstantiateInterface<IWorkspaceBoolPref>(doc);
  w.Attr("workspaceflag", static_cast<int64>(pref && pref->Get() ? 1 : 0));
  WriteLabels(w, db, root);

  w.Start("sections");
  for (int32 i = 0; i < sections->GetSectionCount(); ++i) {
    const UID s = sections->GetNthSectionUID(i);
    w.Start("section");
    w.Attr("uid", s);
    w.Attr("start", static_cast<int64>(sections->GetSectionStart(s)));
    w.Attr("name", sections->GetSectionName(s).GetUTF8String());
    w.Attr("prefix", sections->GetSectionPrefix(s).GetUTF8String());
    w.End();
  }
  w.End();

  w.Start("pages");
  for (int32 i = 0; i < pages->GetPageCount(); ++i) {
    const UID p = pages->GetNthPageUID(i);
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, p));
    const PMRect bounds = geometry ? geometry->GetStrokeBoundingBox() : PMRect();
    w.Start("page");
    w.Attr("uid", p);
    w.Real("width", bounds.Width());
    w.Real("height", bounds.Height());
    w.End();
  }
  w.End();

  // The spreads after the first, each by the page it starts at.
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(doc);
  // The first spread is implied, so a document with one spread gets no element. With three
  // spreads, the second and third are written.
  if (spreads && spreads->GetSpreadCount() > 1) {
    w.Start("spreads");
    for (int32 i = 1; i < spreads->GetSpreadCount(); ++i) {
      const UID s = spreads->GetNthSpreadUID(i);
      InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, s));
      w.Start("spread");
      w.Attr("uid", s);
      w.Attr("firstpage", spread ? spread->GetNthPageUID(0) : kInvalidUID);
      w.End();
    }
    w.End();
  }

  // A placed story taken in for editing is written as it was placed: its
  // frame shows the file and the link feeds the frame. Its text lives in
  // its own file, which its saves write; a copy here would go stale.
  std::map<UID, UID> takenIn;  // the story, the frame showing it
  // Filled before anything below is written, because stories, items, links and the story list all
  // have to agree on which stories are left out.
  for (UID s : db->UIDsOfClass(kStoryBoss))
    if (const UID frame = HostPlacedStories::FrameShowing(db, s); frame != kInvalidUID) takenIn[s] = frame;
  // Gives the frame in place of a taken-in story and any other object unchanged, so that no link
  // points at a story missing from the file.
  const auto asPlaced = [&takenIn](UID object) {
    const auto found = takenIn.find(object);
    return found == takenIn.end() ? object : found->second;
  };

  w.Start("stories");
  uint64 payloadLength = 0;
  for (UID s : db->UIDsOfClass(kStoryBoss)) {
    if (takenIn.count(s)) continue;
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(UIDRef(db, s));
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(UIDRef(db, s));
    w.Start("story");
    w.Attr("uid", s);
    w.Attr("edited", static_cast<int64>(state && !state->IsUpToDate(kTrue) ? 1 : 0));
    w.Attr("checkedout", static_cast<int64>(state && state->IsCheckedOut() ? 1 : 0));
    w.Start("text");
    PayloadPiece piece;
    piece.story = s;
    // Offsets count from the start of the payload and not of the file, as the length of the
    // structure is not known yet. Two texts of 5 and 7 bytes get 0 and 5, and the section is 12
    // long.
    piece.at = payloadLength;
    if (pieces && HostDocs::GetStoryTextSpan(UIDRef(db, s), &piece.span)) {
      // Unchanged since it was read or saved: copied as it lies.
    } else {
      piece.bytes = text ? text->GetText().GetUTF8String() : std::string();
    }
    // A span needs no check, as it lay in a payload section or was just saved into one. Bytes
    // holding "]]>" would end the section early, so they go inline, where the writer escapes them.
    if (pieces && (piece.span.file || PayloadCanCarry(piece.bytes))) {
      w.Attr("at", piece.at);
      w.Attr("length", piece.Length());
      payloadLength += piece.Length();
      // The piece is moved away here, so its length has to be added to the total beforehand.
      pieces->push_back(std::move(piece));
    } else {
      w.Text(piece.bytes);
    }
    w.End();
    WriteLabels(w, db, s);
    w.End();
  }
  w.End();

  w.Start("items");
  std::vector<UID> items = db->UIDsOfClass(kPageItemBoss);
  const std::vector<UID> groups = db->UIDsOfClass(kGroupItemBoss);
  items.insert(items.end(), groups.begin(), groups.end());
  // The two classes come as separate lists; sorting puts items and groups together in UID order,
  // so the same document is written in the same order each time.
  std::sort(items.begin(), items.end(), [](UID a, UID b) { return a.Get() < b.Get(); });
  // Looked up once per class and not for each item, since the lookup goes through all registered
  // bosses.
  const std::map<ClassID, std::map<uint32, ImplementationID>> itemData = {
      {kPageItemBoss, PlugInInterfaces(kPageItemBoss)}, {kGroupItemBoss, PlugInInterfaces(kGroupItemBoss)}};
  for (UID item : items) {
    InterfacePtr<IPageItem> placed = InstantiateInterface<IPageItem>(UIDRef(db, item));
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, item));
    if (!placed || !geometry) return false;
    const PMRect b = geometry->GetStrokeBoundingBox();
    w.Start("item");
    w.Attr("uid", item);
    w.Attr("page", placed->GetPageUID());
    w.Attr("layer", placed->GetLayerName().GetUTF8String());
    w.Real("left", b.Left());
    w.Real("top", b.Top());
    w.Real("right", b.Right());
    w.Real("bottom", b.Bottom());
    // A frame that shows a taken-in story is written with itself as its content, so the file has
    // no reference to the story that was left out.
    w.Attr("content", takenIn.count(placed->GetContentUID()) ? item : placed->GetContentUID());
    w.Attr("grey", static_cast<int64>(placed->GetFillGrey()));
    if (db->GetClass(item) == kGroupItemBoss) {
      InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(UIDRef(db, item));
      std::string members;
      // Members become UIDs with blanks between them, such as "12 15"; Reader::Groups splits them
      // again.
      for (int32 m = 0; hierarchy && m < hierarchy->GetChildCount(); ++m)
        members += (m ? " " : "") + std::to_string(hierarchy->GetChildUID(m).Get());
      w.Attr("kind", std::string("group"));
      w.Attr("members", members);
    }
    // Labels and plug-in data are child elements and come after the group attributes above, since
    // attributes can no longer be added once a child has begun.
    WriteLabels(w, db, item);
    WritePlugInData(w, db, item, itemData.at(db->GetClass(item)));
    w.End();
  }
  w.End();

  w.Start("links");
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  for (int32 i = 0; links && i < links->GetLinkCount(); ++i) {
    const UID l = links->GetNthLinkUID(i);
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db, l));
    if (!link) return false;
    w.Start("link");
    w.Attr("uid", l);
    w.Attr("class", std::string(db->GetClass(l) == kPlacedStoryLinkBoss ? "story" : "file"));
    w.Attr("uri", link->GetResourceURI().GetURI());
    // A link that feeds a taken-in story is written as feeding the frame that shows it.
    w.Attr("object", asPlaced(link->GetObject()));
    w.Attr("state", static_cast<int64>(link->GetStoredState()));
    w.Attr("modtime", link->GetResourceModTime().GetRawTime());
    if (const auto cached = HostDocs::CachedResource(link)) w.Attr("cache", *cached);
    WriteLabels(w, db, l);
    w.End();
  }
  w.End();

  w.Start("storylist");
  for (int32 i = 0; i < storyList->GetUIDListLength(); ++i) {
    // The story itself was left out above, and an entry for it would name an object the reader
    // cannot find.
    if (takenIn.count(storyList->GetNthUID(i))) continue;
    w.Start("entry");
    w.Attr("uid", storyList->GetNthUID(i));
    w.End();
  }
  w.End();

  // Writes an empty section as a marker in the right place. The texts themselves do not pass
  // through the writer, so they are not held in memory a second time.
  if (pieces) {
    w.Start("payload");
    w.CData("");
    w.End();
  }
  w.End();
  if (!w.Finish(out)) return false;
  if (!pieces) return true;
  // The section's bytes go between the two halves; the tail as a reader
  // expects it, with the length.
  const std::string empty = std::string(kPayloadOpen) + "]]></payload>";
  // Searched from the end, as the marker is the last thing written before the root closes.
  const size_t at = out->rfind(empty);
  if (at == std::string::npos) return false;
  // Cuts the text right after the opening of the section and puts the tail there. The result is
  // head and tail back to back; WriteWithPayload takes the last kPayloadTailSize bytes off again
  // and writes the texts in between.
  out->resize(at + std::strlen(kPayloadOpen));
  *out += PayloadTail(payloadLength);
  return true;
}

// ---- reading

std::optional<std::string> RawAttr(xmlNodePtr node, const std::string& name) {
  // The parser allocates the value, so it is copied and given back with xmlFree on the spot.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name.c_str()));
  if (!value) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// The attribute's text, also when it was written as hex.
std::optional<std::string> Attr(xmlNodePtr node, const char* name) {
  // Mirrors Writer::Attr: the plain name is tried first, then the one with "hex". Broken hex gives
  // nullopt like a missing attribute, so callers that require the attribute refuse both.
  if (auto text = RawAttr(node, name)) return text;
  if (auto hex = RawAttr(node, std::string(name) + "hex")) return Unhex(*hex);
  return std::nullopt;
}

// The whole text has to be one number in range: "12x", " 12" and "+5" give nullopt, as does a
// value too large for T or a minus sign when T is unsigned.
template <class T>
std::optional<T> Number(xmlNodePtr node, const char* name) {
  const auto text = Attr(node, name);
  if (!text || text->empty()) return std::nullopt;
  T value{};
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Read in the classic locale so that the decimal sign is a point on any system. Reaching the end
// of the text is required, so "1.5pt" fails, and infinite values are refused.
std::optional<double> Real(xmlNodePtr node, const char* name) {
  const auto text = Attr(node, name);
  if (!text || text->empty()) return std::nullopt;
  std::istringstream in(*text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail() || !in.eof() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool Named(xmlNodePtr node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element children of a node, failing on any other element name.
std::optional<std::vector<xmlNodePtr>> Children(xmlNodePtr parent, const char* name) {
  // An empty list means the parent has no elements, while nullopt means an unexpected one was
  // found. Callers have to keep the two apart, as an empty list is fine for stories but not for
  // pages. Text between elements is skipped.
  std::vector<xmlNodePtr> found;
  for (xmlNodePtr c = parent->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (!Named(c, name)) return std::nullopt;
    found.push_back(c);
  }
  return found;
}

// Gives the first child of that name, or null, which ReadAll takes as an error for sections and
// pages and as nothing to read for the rest.
xmlNodePtr Section(xmlNodePtr root, const char* name) {
  for (xmlNodePtr c = root->children; c; c = c->next)
    if (Named(c, name)) return c;
  return nullptr;
}

// Fills a new database from the parsed structure. The folder and the payload have to be set before
// ReadAll, which needs them for links and stories. Any method that returns false leaves the
// database half filled, so the caller has to throw it away.
class Reader {
 public:
  explicit Reader(DataBase* db) : db_(db) {}
  // The folder that links stored as relative references are read from.
  void SetDocumentFolder(std::string folder) { documentFolder_ = std::move(folder); }
  // The file's payload section: where it starts and how long it is.
  void SetPayload(std::shared_ptr<HostDocs::PayloadFile> file, uint64 start, uint64 length) {
    payload_ = std::move(file);
    payloadStart_ = start;
    payloadLength_ = length;
  }

  bool Labels(xmlNodePtr owner, UID uid) {
    xmlNodePtr labels = nullptr;
    for (xmlNodePtr c = owner->children; c; c = c->next)
      if (Named(c, "labels")) labels = c;
    // Having no labels is the normal case and not an error.
    if (!labels) return true;
    InterfacePtr<IScriptLabel> target = InstantiateInterface<IScriptLabel>(UIDRef(db_, uid));
    const auto entries = Children(labels, "label");
    if (!target || !entries) return false;
    for (xmlNodePtr e : *entries) {
      const auto key = Attr(e, "key");
      const auto value = Attr(e, "value");
      if (!key || !value) return false;
      target->SetTag(PMString(*key), PMString(*value));
    }
    return true;
  }

  // The plug-ins' data of an object: given to the implementation that
  // keeps it, else kept as read. Data that is not hex is no document's.
  bool PlugInData(xmlNodePtr owner, UID uid, ClassID cls) {
    // The lookup over all bosses is done for the first item of a class and kept for the others.
    auto interfaces = plugInInterfaces_.find(cls);
    if (interfaces == plugInInterfaces_.end())
      interfaces = plugInInterfaces_.emplace(cls, PlugInInterfaces(cls)).first;
    for (xmlNodePtr c = owner->children; c; c = c->next) {
      if (!Named(c, "data")) continue;
      const auto iid = Number<uint32>(c, "iid");
      const auto hex = RawAttr(c, "hex");
      const auto bytes = hex ? Unhex(*hex) : std::nullopt;
      if (!iid || !bytes) return false;
      const auto impl = interfaces->second.find(*iid);
      HeldPersist object(db_, uid, *iid);
      // No loaded plug-in takes this data, so its hex is kept with the object, and WritePlugInData
      // puts it back at the next save.
      if (impl == interfaces->second.end() || !object.persist) {
        db_->KeepData(uid, *iid, *hex);
        continue;
      }
      // The stream reads from bytes, which lives until the end of this turn of the loop, so the
      // plug-in has to be done with it when ReadWrite returns.
      InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(bytes->data(), bytes->size()));
      object.persist->ReadWrite(stream.get(), impl->second);
    }
    return true;
  }

  // Creates the object under the UID from the file rather than a new one, because other parts of
  // the file refer to it by that number. uid is set only on success.
  bool Object(xmlNodePtr node, ClassID cls, UID* uid) {
    const auto n = Number<int32>(node, "uid");
    if (!n || !db_->NewUIDAt(UID(*n), cls)) return false;
    *uid = UID(*n);
    return true;
  }

  // References are checked once every object is there.
  void Expect(UID uid, ClassID cls) { refs_.push_back({uid, cls}); }
  void ExpectAny(UID uid) {
    // kInvalidClass marks a reference that may be of any class but must exist. An invalid UID
    // means no reference and is not noted.
    if (uid != kInvalidUID) refs_.push_back({uid, kInvalidClass});
  }
  // Each group's members, once every item is there: page items or groups
  // that no other group holds, and no group inside itself.
  bool Groups() {
    for (const auto& g : groups_) {
      InterfacePtr<IHierarchy> group = InstantiateInterface<IHierarchy>(UIDRef(db_, g.uid));
      std::istringstream in(g.members);
      in.imbue(std::locale::classic());
      int32 member = 0;
      while (in >> member) {
        const UIDRef ref(db_, UID(member));
        const ClassID cls = db_->GetClass(ref.GetUID());
        InterfacePtr<IHierarchy> child = InstantiateInterface<IHierarchy>(ref);
        // A member must be a page item or a group without a parent so far, which gives every item
        // at most one parent. Listing 12 in two groups, or twice in one, fails the second time, as
        // the first set its parent.
        if ((cls != kPageItemBoss && cls != kGroupItemBoss) || !child || child->GetParentUID() != kInvalidUID ||
            ref.GetUID() == g.uid)
          return false;
        child->SetParentUID(g.uid);
        group->AppendChild(ref.GetUID());
      }
      // Tells the end of the list from text that is no number: "12 15" stops at the end, "12 x"
      // stops at the x and is refused. An empty list passes.
      if (!in.eof()) return false;
    }
    // Follows the parents up from each group. If 5 holds 6 and 6 holds 5, the walk from 5 goes to
    // 6 and back to 5, which is refused. The step limit ends a walk that enters a circle its
    // starting group is not part of, since a chain without a circle cannot be longer than the
    // number of groups.
    for (const auto& g : groups_) {
      UID up = g.uid;
      for (size_t steps = 0; up != kInvalidUID; ++steps) {
        InterfacePtr<IHierarchy> h = InstantiateInterface<IHierarchy>(UIDRef(db_, up));
        up = h ? h->GetParentUID() : kInvalidUID;
        if (up == g.uid || steps > groups_.size()) return false;
      }
    }
    return true;
  }

  // Runs when all objects exist, so the order of elements in the file does not matter to the
  // references.
  bool ReferencesHold() const {
    for (const auto& r : refs_) {
      if (!db_->IsValidUID(r.uid)) return false;
      if (r.cls != kInvalidClass && db_->GetClass(r.uid) != r.cls) return false;
    }
    return true;
  }

  bool ReadAll(xmlNodePtr root) {
    // Sections, pages, stories and items are created in turn, with spreads after the pages they
    // start at and groups after the items they hold. The first failure ends it.
    if (!Labels(root, db_->GetRootUID())) return false;
    const UIDRef doc(db_, db_->GetRootUID());
    // The flag may be missing, and the preference then keeps its value. When it is there, it has
    // to be 0 or 1.
    if (Attr(root, "workspaceflag")) {
      const auto flag = Number<int32>(root, "workspaceflag");
      InterfacePtr<IWorkspaceBoolPref> pref = InstantiateInterface<IWorkspaceBoolPref>(doc);
      if (!flag || (*flag != 0 && *flag != 1) || !pref) return false;
      pref->Set(*flag ? kTrue : kFalse);
    }

    xmlNodePtr sectionsNode = Section(root, "sections");
    const auto sections = sectionsNode ? Children(sectionsNode, "section") : std::optional<std::vector<xmlNodePtr>>();
    if (!sections || sections->empty()) return false;
    bool firstAtZero = false;
    for (xmlNodePtr s : *sections) {
      UID uid;
      const auto start = Number<int32>(s, "start");
      if (!Object(s, kSectionBoss, &uid) || !start || *start < 0) return false;
      firstAtZero = firstAtZero || *start == 0;
      HostDocs::RestoreSection(db_, uid, *start, PMString(Attr(s, "name").value_or("")),
                               PMString(Attr(s, "prefix").value_or("")));
    }
    // At least one section has to start at page 0, as otherwise the first pages would belong to no
    // section.
    if (!firstAtZero) return false;

    xmlNodePtr pagesNode = Section(root, "pages");
    const auto pages = pagesNode ? Children(pagesNode, "page") : std::optional<std::vector<xmlNodePtr>>();
    if (!pages || pages->empty()) return false;
    for (xmlNodePtr p : *pages) {
      UID uid;
      const auto width = Real(p, "width");
      const auto height = Real(p, "height");
      if (!Object(p, kPageBoss, &uid) || !width || !height || *width <= 0 || *height <= 0) return false;
      InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db_, uid));
      if (!geometry) return false;
      geometry->SetBounds(PMRect(0.0, 0.0, *width, *height));
      HostDocs::RestorePage(db_, uid);
    }

    if (xmlNodePtr spreadsNode = Section(root, "spreads")) {
      const auto spreads = Children(spreadsNode, "spread");
      if (!spreads) return false;
      for (xmlNodePtr s : *spreads) {
        const auto uid = Number<int32>(s, "uid");
        const auto first = Number<int32>(s, "firstpage");
        if (!uid || !first || !HostDocs::RestoreSpread(db_, UID(*uid), UID(*first))) return false;
      }
    }

    if (xmlNodePtr storiesNode = Section(root, "stories")) {
      const auto stories = Children(storiesNode, "story");
      if (!stories) return false;
      for (xmlNodePtr s : *stories) {
        UID uid;
        const auto edited = Number<int32>(s, "edited");
        const auto checkedOut = Number<int32>(s, "checkedout");
        if (!Object(s, kStoryBoss, &uid) || !edited || !checkedOut) return false;
        xmlNodePtr textNode = Section(s, "text");
        std::string text;
        InterfacePtr<IStoryText> storyText = InstantiateInterface<IStoryText>(UIDRef(db_, uid));
        InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(UIDRef(db_, uid));
        if (!storyText || !state) return false;
        // Three forms are possible: a place in the payload, an attribute with hex, or plain text
        // inside the element. These are the forms Serialize chooses between.
        if (textNode && RawAttr(textNode, "at")) {
          // In the payload section, read when first asked for.
          const auto at = Number<uint64>(textNode, "at");
          const auto length = Number<uint64>(textNode, "length");
          // Compared by subtraction, since at + length could overflow. With a section of 12 bytes,
          // at 5 allows a length up to 7; at 12 allows just 0.
          if (!payload_ || !at || !length || *at > payloadLength_ || *length > payloadLength_ - *at) return false;
          // The offset in the file is the section's start plus the place inside it. The span
          // shares ownership of the open file, so the text can still be read after the Reader is
          // gone.
          HostDocs::SetStoryTextSpan(UIDRef(db_, uid), {payload_, payloadStart_ + *at, *length});
        } else if (textNode && RawAttr(textNode, "contenthex")) {
          const auto bytes = Attr(textNode, "content");
          if (!bytes) return false;
          storyText->SetText(PMString(*bytes));
        } else {
          if (xmlChar* content = textNode ? xmlNodeGetContent(textNode) : nullptr) {
            text = reinterpret_cast<const char*>(content);
            xmlFree(content);
          }
          storyText->SetText(PMString(text));
        }
        // Set after the text, so that the stored marks stand even if setting the text changes
        // them.
        state->SetEdited(*edited ? kTrue : kFalse);
        state->SetCheckedOut(*checkedOut ? kTrue : kFalse);
        if (!Labels(s, uid)) return false;
      }
    }

    if (xmlNodePtr itemsNode = Section(root, "items")) {
      const auto items = Children(itemsNode, "item");
      if (!items) return false;
      for (xmlNodePtr i : *items) {
        UID uid;
        const auto page = Number<int32>(i, "page");
        const auto content = Number<int32>(i, "content");
        const auto grey = Number<int32>(i, "grey");
        const auto layer = Attr(i, "layer");
        const auto l = Real(i, "left"), t = Real(i, "top"), r = Real(i, "right"), b = Real(i, "bottom");
        const auto kind = Attr(i, "kind");
        // Without a kind the item is a plain page item; any value but "group" is refused rather
        // than guessed at.
        if (kind && *kind != "group") return false;
        if (!Object(i, kind ? kGroupItemBoss : kPageItemBoss, &uid) || !page || !content || !grey || !layer || !l ||
            !t || !r || !b)
          return false;
        if (kind) {
          const auto members = Attr(i, "members");
          if (!members) return false;
          // Members may stand later in the file, so their list is kept as text until all items
          // have been created.
          groups_.push_back({uid, *members});
        }
        // Page 0 is let through unchecked, for an item that is on no page. Any other number has to
        // turn out to be a page.
        if (*page != 0) Expect(UID(*page), kPageBoss);
        ExpectAny(UID(*content));
        InterfacePtr<IPageItem> placed = InstantiateInterface<IPageItem>(UIDRef(db_, uid));
        InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db_, uid));
        if (!placed || !geometry) return false;
        placed->SetPageUID(UID(*page));
        placed->SetContentUID(UID(*content));
        placed->SetLayerName(PMString(*layer));
        placed->SetFillGrey(*grey);
        geometry->SetBounds(PMRect(*l, *t, *r, *b));
        if (!Labels(i, uid)) return false;
        if (!PlugInData(i, uid, kind ? kGroupItemBoss : kPageItemBoss)) return false;
      }
    }

    if (!Groups()) return false;

    if (xmlNodePtr linksNode = Section(root, "links")) {
      const auto links = Children(linksNode, "link");
      if (!links) return false;
      for (xmlNodePtr l : *links) {
        UID uid;
        const auto cls = Attr(l, "class");
        const auto uri = Attr(l, "uri");
        const auto object = Number<int32>(l, "object");
        const auto state = Number<int32>(l, "state");
        const auto modTime = Number<uint64>(l, "modtime");
        // The state has to lie between 0 and kInaccessible, as it is stored as a bare number and
        // handed to the link unchanged.
        if (!cls || (*cls != "file" && *cls != "story") || !uri || !object || !state || *state < 0 ||
            *state > ILink::kInaccessible || !modTime)
          return false;
        if (!Object(l, *cls == "story" ? kPlacedStoryLinkBoss : kPlacedFileLinkBoss, &uid)) return false;
        ExpectAny(UID(*object));
        InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db_, uid));
        if (!link) return false;
        link->SetObject(UID(*object));
        link->SetResourceURI(DocumentFileLinkAddress(*uri, documentFolder_));
        link->SetStoredState(*state);
        link->SetResourceModTime(IDTime(*modTime));
        // A missing cache is fine, but one that is there and cannot be decoded fails the document.
        // Both names are asked for because Attr alone cannot tell the two cases apart.
        if (RawAttr(l, "cache") || RawAttr(l, "cachehex")) {
          auto cached = Attr(l, "cache");
          if (!cached) return false;
          HostDocs::KeepCachedResource(link, std::make_shared<const std::string>(std::move(*cached)));
        }
        if (!Labels(l, uid)) return false;
      }
    }

    if (xmlNodePtr listNode = Section(root, "storylist")) {
      const auto entries = Children(listNode, "entry");
      InterfacePtr<IInCopyStoryList> list = InstantiateInterface<IInCopyStoryList>(doc);
      if (!entries || !list) return false;
      for (xmlNodePtr e : *entries) {
        const auto uid = Number<int32>(e, "uid");
        // The list itself judges each UID, and one it does not accept fails the whole document.
        if (!uid || list->AddUID(UID(*uid)) != kSuccess) return false;
      }
    }
    return ReferencesHold();
  }

 private:
  struct Ref {
    UID uid;
    ClassID cls;
  };
  struct Group {
    UID uid;
    std::string members;
  };
  DataBase* db_;
  std::string documentFolder_;
  std::map<ClassID, std::map<uint32, ImplementationID>> plugInInterfaces_;
  std::shared_ptr<HostDocs::PayloadFile> payload_;
  uint64 payloadStart_ = 0;
  uint64 payloadLength_ = 0;
  std::vector<Ref> refs_;
  std::vector<Group> groups_;
};

// The structure of a file with a payload section: the bytes before the
// section and its tail, joined with the section left empty; the section's
// start and length. False for a file without one (written before there
// were payload sections).
bool ReadStructure(const HostDocs::PayloadFile& file, std::string* xml, uint64* start, uint64* length) {
  // Checks from the end of the file backwards: the tail's fixed text, then the length in it, then
  // the opening marker where that length says it must be. A false can come after xml has been
  // filled, so the caller must not use what is left there.
  const uint64 size = file.Size();
  std::string tail;
  if (size < kPayloadTailSize || !file.Read(size - kPayloadTailSize, kPayloadTailSize, &tail)) return false;
  // Everything up to and including the quote before the digits, which is the same whatever the
  // length is.
  const std::string prefix = PayloadTail(0).substr(0, PayloadTail(0).find('"') + 1);
  if (tail.compare(0, prefix.size(), prefix) != 0) return false;
  uint64 n = 0;
  const char* digits = tail.data() + prefix.size();
  const auto [end, ec] = std::from_chars(digits, digits + kLengthDigits, n);
  // All 20 characters must be digits. Building the tail again from the number and comparing it
  // checks what follows the digits as well, so no byte of the tail goes unseen.
  if (ec != std::errc() || end != digits + kLengthDigits || tail != PayloadTail(n)) return false;
  const size_t open = std::strlen(kPayloadOpen);
  // Tests the length before subtracting it, so that the start cannot wrap around. There must also
  // be room for the opening marker in front of the payload, which the comparison below relies on.
  if (n > size - kPayloadTailSize || size - kPayloadTailSize - n < open) return false;
  *start = size - kPayloadTailSize - n;
  *length = n;
  // The limit of 1 GiB is for the structure alone, as that is what gets read into memory and
  // parsed. The payload may be larger.
  if (*start > (1u << 30) || !file.Read(0, *start, xml)) return false;
  if (xml->compare(xml->size() - open, open, kPayloadOpen) != 0) return false;
  *xml += tail;
  return true;
}

// Lets a unique_ptr free the parsed tree on every way out of ReadDocumentFile.
struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

// A story file in another XML format: a story document whose one story
// holds the XML's text.
std::unique_ptr<DataBase> ForeignStory(const IDFile& file, xmlNodePtr root) {
  auto db = std::make_unique<DataBase>(file.GetFileName(), DataBase::Kind::kStory, true);
  // The loading mark is set around the filling, as in ReadDocumentFile, so that building the story
  // happens in that state and the document leaves it when complete.
  db->SetLoading(true);
  const UID story = db->NewUID(kStoryBoss);
  xmlChar* content = xmlNodeGetContent(root);
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(UIDRef(db.get(), story));
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(UIDRef(db.get(), story));
  InterfacePtr<IInCopyStoryList> list = InstantiateInterface<IInCopyStoryList>(UIDRef(db.get(), db->GetRootUID()));
  // All text below the root is taken together, without its markup; a root without text gives an
  // empty story.
  if (text) text->SetText(PMString(std::string(content ? reinterpret_cast<const char*>(content) : "")));
  if (content) xmlFree(content);
  if (state) state->SetEdited(kFalse);
  if (list) list->AddUID(story);
  db->SetLoading(false);
  return db;
}

}  // namespace

namespace HostDocs {

std::unique_ptr<DataBase> ReadDocumentFile(const IDFile& file, bool storyFile) {
  // Opened once and shared: the stories' spans keep this same file open after the function
  // returns.
  const std::shared_ptr<PayloadFile> opened = PayloadFile::Open(file.GetPath());
  if (!opened) return nullptr;
  // Only the structure is parsed; the stories' texts stay in the file until
  // asked for.
  std::string bytes;
  uint64 payloadStart = 0, payloadLength = 0;
  const bool payload = ReadStructure(*opened, &bytes, &payloadStart, &payloadLength);
  // A file without a payload section is read whole. It must not be empty, and the limit of 1 GiB
  // also keeps the size within the int that the parser takes.
  if (!payload && (opened->Size() == 0 || opened->Size() > (1u << 30) || !opened->Read(0, opened->Size(), &bytes)))
    return nullptr;
  std::unique_ptr<xmlDoc, DocFree> xml(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  // No document of ours, nor a story file, declares entities: one that has a
  // DTD is refused rather than have its entities expanded.
  xmlNodePtr root = xml && !xml->intSubset ? xmlDocGetRootElement(xml.get()) : nullptr;
  if (!root) return nullptr;
  // Another root name is accepted only from a story file without a payload section; a layout has
  // to be in the host's own format.
  if (!Named(root, kRoot)) return payload || !storyFile ? nullptr : ForeignStory(file, root);

  const auto format = Number<int32>(root, "format");
  const auto kind = Attr(root, "kind");
  const auto name = Attr(root, "name");
  const auto nextUID = Number<int32>(root, "nextuid");
  if (!format || (*format != HostDocumentFile::kCurrentFormat && *format != HostDocumentFile::kOlderFormat) || !kind ||
      (*kind != "layout" && *kind != "story") || !name || !nextUID)
    return nullptr;

  auto db = std::make_unique<DataBase>(PMString(*name), *kind == "story" ? DataBase::Kind::kStory : DataBase::Kind::kLayout,
                                       false);
  db->SetLoading(true);
  Reader reader(db.get());
  {
    // A document opened by a path relative to the working folder (qzhost --open) reads its links from its own.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file.GetPath(), error);
    if (!error) reader.SetDocumentFolder(absolute.parent_path().string());
  }
  if (payload) {
    // The section stands last in the document, as written.
    xmlNodePtr last = xmlLastElementChild(root);
    xmlNodePtr section = last ? xmlPreviousElementSibling(last) : nullptr;
    // The tail was recognised by its bytes alone; this checks that the parser also sees both
    // elements as the last two under the root, and not inside something else.
    if (!section || !Named(section, "payload") || !Named(last, "payloadend")) return nullptr;
    reader.SetPayload(opened, payloadStart, payloadLength);
  }
  // Returning here destroys the half-filled database, so the caller gets either a whole document
  // or none.
  if (!reader.ReadAll(root)) return nullptr;
  // Set after the objects have been created, so that it is the stored number that counts and not
  // one moved on by creating them.
  db->SetNextUID(*nextUID);
  // A document in the older format counts as converted. DocFileHandler then refuses a plain save,
  // and a save-as has to give it a file in the current format.
  db->SetConverted(*format != HostDocumentFile::kCurrentFormat);
  db->SetLoading(false);
  db->SetModified(kFalse);
  return db;
}

}  // namespace HostDocs

namespace {

// Writes the document with its payload section; with `rebind` the stories
// then read their texts from the new file.
ErrorCode WriteWithPayload(DataBase* db, const IDFile& file, bool rebind) {
  std::string xml;
  std::vector<PayloadPiece> pieces;
  if (!Serialize(db, HostDocumentFile::kCurrentFormat, &xml, &pieces)) return kFailure;
  // The structure ends with the tail, so everything before this point is written first, then the
  // texts, then the tail.
  const size_t head = xml.size() - kPayloadTailSize;
  HostRuntime::AtomicFileWriter out(file.GetPath());
  if (!out.Write(xml.data(), head)) return kFailure;
  const uint64 start = out.Position();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const PayloadPiece& piece = pieces[i];
    if (!piece.span.file) {
      if (!out.Write(piece.bytes.data(), piece.bytes.size())) return kFailure;
      continue;
    }
    // Texts that lie one after another in one file go in one copy.
    uint64 length = piece.span.length;
    // Each step looks one piece ahead and joins it if it starts where the run ends. Spans at 0
    // with 5 bytes and at 5 with 7 become one copy of 12. The index moves on with it, so that
    // joined pieces are not written again.
    while (i + 1 < pieces.size() && pieces[i + 1].span.file == piece.span.file &&
           pieces[i + 1].span.offset == piece.span.offset + length) {
      length += pieces[++i].span.length;
    }
    if (!out.CopyFrom(piece.span.file->Descriptor(), piece.span.offset, length)) return kFailure;
  }
  // The places in the structure were worked out before anything was written. If the bytes written
  // do not add up to the last piece's end, they would be wrong, so the write stops before Commit.
  if (out.Position() - start != (pieces.empty() ? 0 : pieces.back().at + pieces.back().Length())) return kFailure;
  if (!out.Write(xml.data() + head, kPayloadTailSize) || !out.Commit()) return kFailure;
  if (rebind) {
    // Each file the texts were copied from is collected once and then handed to the database,
    // which takes over holding it.
    std::vector<std::shared_ptr<HostDocs::PayloadFile>> replaced;
    for (const PayloadPiece& piece : pieces)
      if (piece.span.file && std::find(replaced.begin(), replaced.end(), piece.span.file) == replaced.end())
        replaced.push_back(piece.span.file);
    // Places now count from the start of the new file's payload, and stories that had their text
    // in memory are bound as well. If the file cannot be opened, the stories stay as they are and
    // the save still counts as done.
    if (const std::shared_ptr<HostDocs::PayloadFile> written = HostDocs::PayloadFile::Open(file.GetPath()))
      for (const PayloadPiece& piece : pieces)
        HostDocs::SetStoryTextSaved(UIDRef(db, piece.story), {written, start + piece.at, piece.Length()});
    db->KeepReplacedFiles(std::move(replaced));
  }
  return kSuccess;
}

}  // namespace

namespace HostDocs {

ErrorCode SaveDocumentFile(DataBase* db, const IDFile& file) {
  if (!db || file.IsEmpty()) return kFailure;
  // Rebinding is right here because the document now belongs to this file; for a copy,
  // HostDocumentFile::Write passes false and the stories stay with their old one.
  return WriteWithPayload(db, file, true);
}

}  // namespace HostDocs

namespace HostDocumentFile {

ErrorCode Write(const UIDRef& doc, const IDFile& file, int32 format, TextLayout layout) {
  auto* db = dynamic_cast<DataBase*>(doc.GetDataBase());
  // The reference has to name the document itself, the root of its database, and not one of the
  // objects in it.
  if (!db || doc.GetUID() != db->GetRootUID() || file.IsEmpty()) return kFailure;
  // The payload section exists in the current format only. An older format, or another text
  // layout, is written with all the texts inline, which means the whole file is built in memory
  // first.
  if (format == kCurrentFormat && layout == TextLayout::kPayloadSection) return WriteWithPayload(db, file, false);
  std::string bytes;
  if (!Serialize(db, format, &bytes)) return kFailure;
  HostRuntime::AtomicFileWriter out(file.GetPath());
  if (!out.Write(bytes.data(), bytes.size()) || !out.Commit()) return kFailure;
  return kSuccess;
}

}  // namespace HostDocumentFile
