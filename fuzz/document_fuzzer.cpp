// Arbitrary bytes as a document file of the host, opened the way every open
// goes (the host's open command, as `qzhost --open` and the plug-ins call it).
//
// The first byte picks the kind of file (a layout, ".indd", or a story file,
// ".icml", which may hold another XML format); the rest is the file. A file
// that opens must give every story's text (read from the file's payload
// section when first asked for), save as a copy, and that copy must open
// again with the same texts: what the host opened it can keep. A crash or
// sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSession.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "PMString.h"
#include "UtilsBoss.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "document_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The stories presented for editing, their texts in list order.
std::vector<std::string> StoryTexts(const UIDRef& doc) {
  std::vector<std::string> texts;
  InterfacePtr<IInCopyStoryList> list = InstantiateInterface<IInCopyStoryList>(doc);
  if (!list) return texts;
  for (int32 i = 0; i < list->GetUIDListLength(); ++i) {
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(list->GetNthUIDRef(i));
    texts.push_back(text ? text->GetText().GetUTF8String() : std::string("<no text>"));
  }
  return texts;
}

ErrorCode Open(IDocumentCommands& commands, const std::string& path, UIDRef* doc) {
  return commands.Open(doc, IDFile(path), K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                       IDocumentCommands::kDontLock, kTrue, 0);
}

void Close(IDocumentCommands& commands, const UIDRef& doc) {
  commands.Close(doc, K2::kSuppressUI);
  // What the responders queued on closing runs before the next input.
  while (HostMainLoop::RunOnce(0) > 0) {
  }
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-document-fuzzer");
  static const std::string* folder = new std::string(qzfuzz::PrivateFolder("qz-document-files"));
  static IDocumentCommands* commands = [] {
    InterfacePtr<IDocumentCommands> found = UtilsBoss::Query<IDocumentCommands>();
    if (!found) Fail("no document commands");
    return found.forget();
  }();
  static IDocFileHandler* files = [] {
    InterfacePtr<IDocFileHandler> found = UtilsBoss::Query<IDocFileHandler>();
    if (!found) Fail("no document file handler");
    return found.forget();
  }();
  if (size == 0) return 0;

  const char* extension = (data[0] & 1) ? ".icml" : ".indd";
  const std::string path = *folder + "/input" + extension;
  const std::string copy = *folder + "/copy" + extension;
  std::error_code ec;
  std::filesystem::remove(copy, ec);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (!out) Fail("cannot write the input file");
  }

  UIDRef doc = kInvalidUIDRef;
  if (Open(*commands, path, &doc) != kSuccess) {
    if (doc != kInvalidUIDRef) Fail("a failed open answered a document");
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    if (list && list->GetDocCount() != 0) Fail("a failed open left a document open");
    return 0;
  }
  if (doc == kInvalidUIDRef) Fail("an open that succeeded answered no document");
  const std::vector<std::string> texts = StoryTexts(doc);
  if (files->SaveACopy(doc, IDFile(copy), K2::kSuppressUI) != kSuccess) {
    Close(*commands, doc);
    Fail("a document that opened cannot be saved as a copy");
  }
  Close(*commands, doc);

  UIDRef reopened = kInvalidUIDRef;
  if (Open(*commands, copy, &reopened) != kSuccess) Fail("the saved copy of a document that opened does not open");
  const std::vector<std::string> again = StoryTexts(reopened);
  Close(*commands, reopened);
  if (again != texts) Fail("the saved copy has other story texts");
  return 0;
}
