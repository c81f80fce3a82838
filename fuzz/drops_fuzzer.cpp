// Arbitrary bytes as what a drag from the desktop carries, let go over a
// layout's view (HostUIQt::LayoutView, on Qt's offscreen platform): Qt reads
// the drag's data as a person's desktop hands it over, the view starts the
// host's drag with the local files among it, and the host's layout drop
// target loads them into the place gun and places the first where the drag
// was let go.
//
// The input: one byte of formats (bit 0: the rest as a URI list, bit 1: the
// rest as plain text), two bytes of where it is let go (over the view, the
// page and the pasteboard), then the payload. "@DIR@" in it stands for a
// folder of the target's own holding a few files (an image, a text, an
// empty file, a folder), so that seeds can name files that are there.
//
// Checked, as a person would see it: a drag that carries no local file is
// refused and leaves no drag running; a drop taken places exactly one frame,
// linked to the first file the drag carried, and a refused one changes
// nothing; no drag is left running after the drop, or after the view turned
// the drag away as it came in. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "FuzzQt.h"
#include "HostDragDrop.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "QtDragDrop.h"
#include "QtLayoutView.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "drops_fuzzer: %s\ninput: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

// The target's folder of files the seeds name through "@DIR@".
std::string FilesFolder() {
  const std::string folder = qzfuzz::PrivateFolder("qz-drops-fuzzer");
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  };
  write("one.png", "not really an image");
  write("two.txt", "a few words of text");
  write("empty.jpg", "");
  write("name with spaces & %25.png", "another");
  if (std::system(("mkdir -p '" + folder + "/a folder'").c_str()) != 0) Fail("cannot make a folder", folder);
  return folder;
}

std::string Replaced(std::string text, const std::string& token, const std::string& with) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
    text.replace(at, token.size(), with);
  return text;
}

// The paths of the frame's links, as the document keeps them.
std::vector<std::string> LinkedPaths(const UIDRef& doc, UID frame) {
  std::vector<std::string> paths;
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  if (!links) return paths;
  const UIDList made = links->GetLinksOfObject(frame);
  for (int32 i = 0; i < made.Length(); ++i)
    if (InterfacePtr<ILink> link = InstantiateInterface<ILink>(made.GetRef(i)))
      paths.push_back(link->GetResourcePath().GetUTF8String());
  return paths;
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS
QZ_FUZZ_QT_LEAK_SUPPRESSIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    qzfuzz::StartQtOnce("qz-drops-fuzzer");
    return FilesFolder();
  }();
  if (size < 3) return 0;
  const uint8_t formats = data[0];
  const std::string payload = Replaced(std::string(reinterpret_cast<const char*>(data) + 3, size - 3), "@DIR@", folder);
  const std::string shown = std::to_string(formats) + " at " + std::to_string(data[1]) + "," +
                            std::to_string(data[2]) + ": " + payload;

  QMimeData mime;
  if (formats & 1) mime.setData("text/uri-list", QByteArray::fromStdString(payload));
  if (formats & 2) mime.setText(QString::fromUtf8(payload.data(), static_cast<qsizetype>(payload.size())));
  // What Qt hands the view, read as the view reads it.
  const std::vector<IDFile> files = HostUIQt::DesktopFiles(&mime);

  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  if (!docs) Fail("no document list", shown);
  const UIDRef doc = docs->NewDoc("Drops.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  if (!pages) Fail("a new document has no pages", shown);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  bool taken = false;
  {
    HostUIQt::LayoutView view(doc);
    view.resize(700, 560);
    // Over the whole view and a little past its edges.
    const QPointF at(data[1] * 3.0 - 20, data[2] * 2.5 - 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    if (enter.isAccepted()) {
      if (files.empty()) Fail("a drag of no local file was taken", shown);
      QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&view, &drop);
      taken = drop.isAccepted();
    }
    // Qt tells a view that turned a drag away nothing more of it.
    if (HostDragDrop::IsDragging()) Fail(enter.isAccepted() ? "a drag still runs after its drop" : "a drag turned away still runs", shown);
  }
  const UIDList frames = HostLayout::GetFramesOnPage(page);
  if (!taken && frames.Length() != 0) Fail("a refused drop placed a frame", shown);
  if (taken) {
    if (frames.Length() != 1) Fail("a drop placed " + std::to_string(frames.Length()) + " frames", shown);
    const std::vector<std::string> linked = LinkedPaths(doc, frames[0]);
    if (linked.size() != 1 || linked[0] != files[0].GetPath())
      Fail("the placed frame is not linked to the first file dropped (" + files[0].GetPath() + ")", shown);
  }
  docs->CloseDoc(doc);
  return 0;
}
