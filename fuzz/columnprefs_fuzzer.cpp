// Arbitrary bytes as the server's reply to a jobs panel's read of its stored
// column layout, taken as IQZJobGridColumnInfo::ProcessPreferences takes it:
// the stored document out of the reply (QZClientPreferences::StoredDocument),
// URL-decoded, parsed, and each child of its "quzaraUserPreferences" root
// applied (ProcessPanelPreferenceNode, ProcessColumnList), against two
// custom metadata fields of the configuration.
//
// Checked: the columns answer for every index the grid counts, the visible
// ones agree whichever way they are asked, a stored custom metadata column
// is one of the configured fields, and showing, hiding and sorting them
// keeps their number. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "FuzzSession.h"
#include "IIDXMLDOMNode.h"
#include "IQZJobGridColumnInfo.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZClientPreferences.h"
#include "QZMID.h"
#include "QZWorkspaceData.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "columnprefs_fuzzer: %s\ninput: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

CQZCustomMetaDataFieldTO Field(const std::string& id, const std::string& name, int uiType) {
  const std::string xml = "<f><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier><uiDataType>" +
                          std::to_string(uiType) +
                          "</uiDataType><multiple>false</multiple><visible>true</visible><valueList>"
                          "<value>A</value><value>B</value></valueList></f>";
  std::unique_ptr<IIDXMLDOMDocument> document(CQZMXmlUtils::ParseXML(PMString(xml)));
  if (!document) Fail("the configured field does not parse", xml);
  return CQZCustomMetaDataFieldTO(document->GetDocumentElement());
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-columnprefs-fuzzer");
  static IQZJobGridColumnInfo* grid = [] {
    InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO));
    if (!columns) Fail("no column layout on the workspace", "");
    return columns.forget();  // held for the life of the process, like the session
  }();
  static const K2Vector<CQZCustomMetaDataFieldTO>* fields =
      new K2Vector<CQZCustomMetaDataFieldTO>{Field("F-1", "Issue", 1), Field("F-2", "Due", 3)};

  const std::string reply(reinterpret_cast<const char*>(data), size);
  grid->ClearColumns();
  grid->AddDefaultColumns();
  PMString text = QZClientPreferences::StoredDocument(reply);
  text = FileUtils::URLToPMString(CQZMXmlUtils::BuildURLContent(text));
  std::unique_ptr<IIDXMLDOMDocument> document(text.IsEmpty() ? nullptr : CQZMXmlUtils::ParseXML(text));
  IIDXMLDOMNode* root =
      document ? QZClientPreferences::FirstElementNamed(document.get(), "quzaraUserPreferences") : nullptr;
  if (root && root->GetFirstChild()) {
    grid->ClearColumns();
    for (IIDXMLDOMNode* child = root->GetFirstChild(); child; child = child->GetNextSibling())
      grid->ProcessPanelPreferenceNode(child, *fields);
  }

  const int32 count = grid->GetColumnCount();
  if (count < 0) Fail("a negative column count", reply);
  uint32 visible = 0;
  for (int32 i = 0; i < count; ++i) {
    const uint32 index = static_cast<uint32>(i);
    qzfuzz::Use(grid->GetColumnName(index).GetUTF8String());
    qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(grid->GetColumnWidth(index) + grid->GetColumnSortOrder(index) +
                                                        grid->GetColumnEditType(index));
    if (grid->IsCustomMetaDataColumn(index)) {
      const std::string id = grid->GetColumnID(index).GetUTF8String();
      if (id != "F-1" && id != "F-2") Fail("a stored custom metadata column the configuration lacks: " + id, reply);
    }
    if (!grid->IsColumnVisible(index)) continue;
    if (grid->GetNthVisibleColumnName(visible) != grid->GetColumnName(index))
      Fail("the visible columns differ by name and by index", reply);
    ++visible;
  }
  if (grid->GetVisibleColumnIDs().size() != visible) Fail("the visible columns differ by ID and by index", reply);
  K2Vector<int32> widths;
  grid->GetHeaderColumnsWidth(widths);
  for (int32 i = 0; i < count; ++i) grid->ToggleColumnVisibility(static_cast<uint32>(i), PMString());
  grid->SortColumnsByName();
  if (grid->GetColumnCount() != count || static_cast<int32>(grid->GetSortedColumnNames().size()) != count)
    Fail("showing, hiding or sorting changed the number of columns", reply);
  qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(grid->GetVisibleSortColumnIndex() + grid->GetDetailPanelState());
  return 0;
}
