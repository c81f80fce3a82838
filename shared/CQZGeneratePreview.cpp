/*
 * Renders a document page into a JPEG by way of one SnapshotUtils object, and writes a preview's
 * description as XML. CreatePagePreview runs the whole path: it checks the document and page,
 * calls SetPageToSnapshot, then ExportImageToJPEG, and drops the snapshot. The two steps share
 * fSnapshotUtils, so a snapshot must be set before an export. Their status is 0 for success and 1
 * for failure.
 */
#include "CQZGeneratePreview.h"

#include "CGeneratedPreview.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IPMStream.h"
#include "IPageList.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZClassLog.h"
#include "SnapshotUtils.h"
#include "UtilsBoss.h"

namespace {

const char kCQZGeneratePreviewClassName[] = "CQZGeneratePreview";
// The four characters "JPEG" and "????" as the file type and creator.
constexpr uint32 kJpegFileType = 0x4A504547;
constexpr uint32 kAnyCreator = 0x3F3F3F3F;

const QZClassLog CQZGeneratePreviewLog(kCQZGeneratePreviewClassName);

PMString StatusText(int32 status) { return PMString("nStatus = ") + PMString(std::to_string(status)); }

// The database is tested first because the last test calls into it.
bool16 IsHeld(const UIDRef& ref) {
  return ref.GetDataBase() && ref.GetUID() != kInvalidUID && ref.GetDataBase()->IsValidUID(ref.GetUID());
}

}  // namespace

PMString CGeneratedPreview::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("PreviewEntry");
  xml.Append(CQZMXmlUtils::CreateNode("previewSuffix", fPreviewSuffix));
  xml.Append(CQZMXmlUtils::CreateNode("previewSize", fPreviewSize));
  xml.Append(CQZMXmlUtils::CreateNode("pageNumber", fPageNumber));
  xml.Append(CQZMXmlUtils::CreateNode("pageLabel", fPageLabel));
  xml.Append(CQZMXmlUtils::CreateNode("section", fSection));
  // Going through double to int32 cuts the fraction off: a width of 612.8 is written as 612.
  xml.Append(CQZMXmlUtils::CreateNode("width", static_cast<int32>(static_cast<double>(fWidth))));
  xml.Append(CQZMXmlUtils::CreateNode("height", static_cast<int32>(static_cast<double>(fHeight))));
  xml.Append(CQZMXmlUtils::CreateNode("compressed", fCompressed));
  xml.Append(CQZMXmlUtils::CreateNode("fileParameterName", fFileParameterName));
  xml.Append(CQZMXmlUtils::CreateEndTag("PreviewEntry"));
  return xml;
}

CQZGeneratePreview::CQZGeneratePreview() = default;

// Defined here, where SnapshotUtils is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CQZGeneratePreview::~CQZGeneratePreview() { CleanUp(); }

int32 CQZGeneratePreview::CreatePagePreview(const UIDRef& document, int32 pageIndex, int16 closeDoc,
                                            const IDFile& jpegFile, PMReal xScale, PMReal yScale, PMReal resolution) {
  CQZGeneratePreviewLog("INFO", "CreatePagePreview", PMString());
  // Starts as failure, so the branches that only log need not set it.
  int32 status = 1;
  InterfacePtr<IDocument> doc = InstantiateInterface<IDocument>(document);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
  if (!IsHeld(document)) {
    CQZGeneratePreviewLog("ERROR", "CreatePagePreview", PMString("Invalid document!"));
  } else if (!doc) {
    CQZGeneratePreviewLog("ERROR", "CreatePagePreview", PMString("Could not get IDocument"));
  } else if (!pages) {
    CQZGeneratePreviewLog("ERROR", "CreatePagePreview", PMString("Could not get IPageList.Is this really a document ?"));
  } else {
    const UIDRef page(document.GetDataBase(), pages->GetNthPageUID(pageIndex));
    if (!IsHeld(page)) {
      CQZGeneratePreviewLog("ERROR", "CreatePagePreview", PMString("Invalid page!"));
    } else {
      status = SetPageToSnapshot(page, xScale, yScale, resolution);
      if (status == 0) {
        status = ExportImageToJPEG(jpegFile);
        // After a failed export the snapshot stays until the next SetPageToSnapshot, a CleanUp or
        // the destructor.
        if (status == 0) CleanUp();
      }
    }
  }
  // Reached after failures as well, so closing does not depend on a JPEG having been written. A
  // document that cannot be closed leaves the status as it is.
  if (closeDoc) {
    InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
    if (files && files->CanClose(document)) files->Close(document, K2::kSuppressUI, kTrue, 1);
  }
  CQZGeneratePreviewLog("INFO", "CreatePagePreview", StatusText(status));
  return status;
}

int32 CQZGeneratePreview::SetPageToSnapshot(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal resolution) {
  CQZGeneratePreviewLog("INFO", "SetPageToSnapshot", PMString());
  int32 status = 1;
  if (IsHeld(page)) {
    // Frees the old snapshot first; the assignment alone would build the new one while the old one
    // still held its memory.
    CleanUp();
    fSnapshotUtils = std::make_unique<SnapshotUtils>(page, xScale, yScale, resolution, resolution, 0, 0x200, kFalse,
                                                     kFalse, kFalse, 3, 1.0, kTrue, kFalse);
    // An invalid snapshot is kept all the same, and ExportImageToJPEG tests only for null, so go
    // on to the export only after a 0.
    status = fSnapshotUtils->IsValid() ? 0 : 1;
  }
  CQZGeneratePreviewLog("INFO", "SetPageToSnapshot", StatusText(status));
  return status;
}

int32 CQZGeneratePreview::ExportImageToJPEG(const IDFile& jpegFile) {
  CQZGeneratePreviewLog("INFO", "ExportImageToJPEG", PMString());
  int32 status = 1;
  if (!fSnapshotUtils) {
    CQZGeneratePreviewLog("ERROR", "ExportImageToJPEG", PMString("fSnapshotUtils is nil!"));
  } else {
    // An empty path gives a null stream without trying to create a file, and ends in the same
    // error as a failed creation.
    InterfacePtr<IPMStream> stream(
        jpegFile.GetPath().empty() ? nullptr : StreamUtil::CreateFileStreamWrite(jpegFile, 10, kJpegFileType, kAnyCreator));
    if (!stream) {
      CQZGeneratePreviewLog("ERROR", "ExportImageToJPEG", PMString("Could not create a stream to write, so we can't export"));
    } else {
      status = fSnapshotUtils->ExportImageToJPEG(stream.get(), 1, 3) == kSuccess ? 0 : 1;
    }
  }
  CQZGeneratePreviewLog("INFO", "ExportImageToJPEG", StatusText(status));
  return status;
}

void CQZGeneratePreview::CleanUp() { fSnapshotUtils.reset(); }
