// Arbitrary bytes as the server's reply with a revision's page remarks, read
// the way the page remarks read it (IQZUtils::BuildRemarkList), then written
// back as the list a save sends (CQZRemarkListTO::GenerateXML).
//
// What is written is XML that libxml2 reads, with one remark element per
// remark read; and reading it back inside a reply envelope, as the server
// returns a saved list, gives the same remarks again: a second round trip
// writes what the first wrote (the first may settle the reply's own
// spellings of numbers and times). A crash or sanitizer report is a fault too.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CQZRemarksTO.h"
#include "FuzzSession.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZServices.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& xml) {
  std::fprintf(stderr, "remarks_fuzzer: %s\nwritten: %s\n", what.c_str(), xml.c_str());
  std::fflush(stderr);
  std::abort();
}

// The number of "remarks" elements under the root, or -1 when libxml2 does
// not read the text as a document with the root "remarkList".
int CountRemarkElements(const std::string& xml) {
  xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!document) return -1;
  int count = -1;
  xmlNodePtr root = xmlDocGetRootElement(document);
  if (root && xmlStrcmp(root->name, BAD_CAST "remarkList") == 0) {
    count = 0;
    for (xmlNodePtr child = root->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "remarks") == 0) ++count;
  }
  xmlFreeDoc(document);
  return count;
}

// A written list as the server gives it back: inside the reply envelope.
PMString AsReply(const std::string& list) {
  return PMString("<ServerResponse><success>true</success>" + list + "</ServerResponse>");
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-remarks-fuzzer");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils) Fail("no utility service", "");

  PMString reply{std::string(reinterpret_cast<const char*>(data), size)};
  reply.SetTranslatable(kFalse);
  const CQZRemarkListTO list = utils->BuildRemarkList(reply);
  const K2Vector<CQZRemarksTO> remarks = list.GetRemarks();
  for (const CQZRemarksTO& remark : remarks) {
    qzfuzz::Use(remark.GetRemarks().GetUTF8String());
    qzfuzz::Use(remark.GetUserName().GetUTF8String());
    qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(remark.GetPageNumber()) +
                    static_cast<size_t>(remark.GetXCoordinate().GetValue() > 0) + static_cast<size_t>(remark.IsDeleted());
  }

  const std::string first = list.GenerateXML().GetUTF8String();
  const int count = CountRemarkElements(first);
  if (count < 0) Fail("the written list is not XML of a remark list", first);
  if (static_cast<size_t>(count) != remarks.size())
    Fail(std::to_string(remarks.size()) + " remarks read, " + std::to_string(count) + " written", first);

  const CQZRemarkListTO again = utils->BuildRemarkList(AsReply(first));
  if (again.GetRemarks().size() != remarks.size()) Fail("the written list reads back with another count", first);
  const std::string second = again.GenerateXML().GetUTF8String();
  const std::string third = utils->BuildRemarkList(AsReply(second)).GenerateXML().GetUTF8String();
  if (third != second) Fail("a written list does not read back as itself:\n" + second + "\nthen\n" + third, first);
  return 0;
}
