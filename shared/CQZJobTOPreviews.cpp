// Page previews of a layout job: rendered into the preview folder before a
// revision upload and sent after it with their manifest.
#include <exception>
#include <string>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZGeneratePreview.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IGeometry.h"
#include "IPageList.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZUploadReply.h"
#include "QZWorkspaceData.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

void Notify(IQZUtils& utils, const char* key, const PMString& suffix = PMString()) {
  PMString text = HostStrings::Translate(PMString(key));
  text.Append(suffix);
  utils.SetPanelNotification(text);
}

int32 NumberOf(const PMString& text) {
  const std::string digits = text.GetUTF8String();
  if (digits.empty() || digits.size() > 9) return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  return std::stoi(digits);
}

}  // namespace

void CQZJobTO::ExportPreview(int16 flag, const PMString& path) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->Log("INFO", typeid(*this).name(), "ExportPreview", PMString());
  // Previews of an earlier run never go up with this one's revision.
  if (RareMembers* rare = OwnRare()) rare->fGeneratedPreviews.clear();
  const PMString file = path.IsEmpty() ? GetLocalFile() : path;
  if (!CJobFileManager::IsInDesignFile(file)) return;
  UIDRef document = utils->GetDocumentByPath(file);
  const bool opened = document.GetDataBase() == nullptr;
  if (opened && Open(document, file, 0, K2::kSuppressUI) != 0) return;
  DoExportPreview(flag, document, file);
  // The close flag may have closed the document already.
  if (opened && utils->GetDocumentByPath(file).GetDataBase()) {
    const UIDRef before = MD().fDocRef;
    MD().fDocRef = document;
    Close(0);
    MD().fDocRef = before == document ? kInvalidUIDRef : before;
  }
}

void CQZJobTO::DoExportPreview(int16 flag, const UIDRef& document, const PMString& path) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->Log("INFO", typeid(*this).name(), "DoExportPreview", PMString());
  Notify(*utils, "0x1a4f00kGeneratingPreviewKey");
  IDataBase* db = document.GetDataBase();
  if (!db || document.GetUID() == kInvalidUID) return;
  const bool16 modified = db->IsModified();
  CQZGeneratePreview generator;
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
  if (!pages) {
    utils->Log("ERROR", typeid(*this).name(), "DoExportPreview",
               PMString("Could not get IPageList. Is this really a document ?"));
    return;
  }
  if (RareMembers* rare = OwnRare()) rare->fGeneratedPreviews.clear();
  const int32 count = pages->GetPageCount();
  const int32 displaySetting = utils->GetAppPreferenceValue();
  utils->SetActiveDisplaySetID(1);
  const PMString fileName = IDFile(path).GetFileName();
  for (int32 i = 0; i < count; ++i) {
    Notify(*utils, "0x1a4f00kGeneratingPreviewForPageKey", utils->ConvertInt64ToString(i + 1));
    const PMString jpeg = GetJpegPreviewFile(fileName, i + 1);
    // The document is closed (when asked) only after its last page: a page
    // drawn after the close would read a document that is gone.
    if (generator.CreatePagePreview(document, i, 0, IDFile(jpeg), 1.0, 1.0, 144.0) == 0) {
      EditRare().fGeneratedPreviews.push_back(BuildPreviewObject(jpeg, document, i));
    } else {
      utils->Log("ERROR", typeid(*this).name(), "DoExportPreview",
                 PMString("Preview could not be generated for page: ") + utils->GetAsString(i + 1));
    }
  }
  utils->SetActiveDisplaySetID(displaySetting);
  if (document.GetDataBase() == db && db->IsValidUID(document.GetUID())) db->SetModified(modified);
  Notify(*utils, "0x1a4f00kPreviewGenerationCompleteKey");
  if (flag != 0) {
    InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
    if (files && files->CanClose(document)) files->Close(document, K2::kSuppressUI, kTrue, 1);
  }
}

PMString CQZJobTO::GetJpegPreviewFile(const PMString& fileName, int32 pageNumber) const {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "GetJpegPreviewFile", PMString());
  PMString result;
  // The extension is what follows the last ".": a name with dots of its own
  // ("Issue.12.indd") or one that starts with a dot (a server name such as
  // "../../x.indd" made safe) keeps the rest as its base. A name that is only
  // a dot and an extension (".indd") is its own base.
  const int32 dot = fileName.LastIndexOfString(PMString("."));
  if (!fileName.IsEmpty()) {
    PMString base = fileName;
    if (dot > 0) base.Remove(dot, base.CharCount() - dot);
    result = CJobFileManager::GetPreviewPath();
    // The job's part as its folder's name: jobs whose IDs a plain
    // replacement would make equal ("a:1", "a_1") keep apart.
    result.Append(CJobFileManager::GetJobFolderName(GetTrueJobID()));
    result.Append("_");
    result.Append(CJobFileManager::GetSafePathSegment(base));
    result.Append("_");
    result.Append(PMString(std::to_string(pageNumber)));
    result.Append(".jpg");
  }
  if (utils) utils->Log("INFO", typeid(*this).name(), "GetJpegPreviewFile", PMString("strJpegPreviewFile = ") + result);
  return result;
}

CGeneratedPreview CQZJobTO::BuildPreviewObject(const PMString& jpegPath, const UIDRef& document,
                                               int32 pageIndex) const {
  CGeneratedPreview preview;
  preview.SetLargePreviewFile(jpegPath);
  preview.SetPreviewSuffix("jpg");
  preview.SetPreviewSize(1);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
  if (!pages) return preview;
  const UID page = pages->GetNthPageUID(pageIndex);
  preview.SetPageLabel(pages->GetPageString(page, kFalse, kFalse, kFalse, kTrue));
  preview.SetPageNumber(NumberOf(pages->GetPageString(page, kFalse, kTrue, kFalse, kTrue)));
  preview.SetSection(GetSectionName(document, page));
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(document.GetDataBase(), page));
  if (geometry) {
    const PMRect box = geometry->GetStrokeBoundingBox();
    preview.SetWidth(2 * (box.Right() - box.Left()));
    preview.SetHeight(2 * (box.Bottom() - box.Top()));
  }
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils && utils->CanCompress(IDFile(jpegPath).GetFileName())) preview.SetCompressed("gz");
  preview.SetFileParameterName(PMString("previewFile") + PMString(std::to_string(pageIndex)));
  return preview;
}

PMString CQZJobTO::GetSectionName(const UIDRef& document, UID page) const {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
  InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(document);
  if (!pages || !sections) return PMString();
  const UID section = pages->GetSectionUID(page);
  return section == kInvalidUID ? PMString() : sections->GetSectionName(section);
}

PMString CQZJobTO::GetJobPreviewFile(int16 kind) const {
  const PMString name = GetPreviewFileName(kind);
  const CQZFileInfoTO info = MD().fPreviewFiles.GetPreviewInfoByType(kind);
  const PMString local = CJobFileManager::GetPreviewPath() + CJobFileManager::GetSafeFileName(name);
  return CJobFileManager::GetJobPreviewFile(name, info.GetFileInfoID(), info.CanDownload(local, 0),
                                            info.GetLastModifiedMillisUTC());
}

PMString CQZJobTO::GetPreviewManifestXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("PreviewManifest");
  xml.Append(CQZMXmlUtils::CreateStartTag("entries"));
  for (const CGeneratedPreview& preview : Rare().fGeneratedPreviews) xml.Append(preview.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("entries"));
  xml.Append(CQZMXmlUtils::CreateEndTag("PreviewManifest"));
  return xml;
}

void CQZJobTO::SetPreviewTransferData() {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers) return;
  for (const CGeneratedPreview& preview : Rare().fGeneratedPreviews) {
    for (const PMString& file : {preview.GetSmallPreviewFile(), preview.GetLargePreviewFile()})
      if (!file.IsEmpty()) transfers->AddUploadBytes(M().fJobID, CJobFileManager::GetCurrentSizeOfFile(file));
  }
}

PMString CQZJobTO::UploadPreviews() {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  utils->Log("INFO", typeid(*this).name(), "UploadPreviews", PMString());
  PMString result;
  if (Rare().fGeneratedPreviews.empty()) return result;
  // Fields go as a map, not as a form text: the manifest holds "&" wherever
  // a label does, and a form text would be cut there.
  IQZServerFacade::ParameterMap fields;
  fields["jobIdentifier"] = M().fJobID.GetUTF8String();
  fields["manifest"] = GetPreviewManifestXML().GetUTF8String();
  K2Vector<PMString> files;
  for (const CGeneratedPreview& preview : Rare().fGeneratedPreviews) {
    // A page without a file has nothing to send.
    if (preview.GetLargePreviewFile().IsEmpty()) continue;
    files.push_back(preview.GetFileParameterName() + PMString("=") + preview.GetLargePreviewFile());
  }
  // On the road of the writes: sent once, never read back (nothing the
  // server tells shows a page's preview), a lost reply told as not known.
  // The revision that asked for the previews stands either way.
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kPreviews,
      [&] {
        return facade->MultipartReply(utils->GetBaseURL(), QZWrites::Spec(QZWrites::Write::kPreviews).path, fields,
                                      files, this);
      },
      QZWriteRoad::Look());
  if (outcome.Replied()) {
    result = PMString(outcome.reply.text);
  } else if (outcome.reply.Refused()) {
    // The server's refusal as it came (a file it cannot take is told to
    // the person, as every upload's is).
    const std::string refusal = outcome.reply.text;
    if (QZUploadReply::IsFileRefusal(refusal)) {
      utils->HandleFileUploadFailure(PMString(refusal), GetJobID());
    } else {
      result = PMString(refusal);
    }
    utils->Log("ERROR", typeid(*this).name(), "UploadPreviews", PMString(refusal));
  } else {
    utils->Log("ERROR", typeid(*this).name(), "UploadPreviews", outcome.words);
  }
  return result;
}
