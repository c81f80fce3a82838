// The Links panel's rows as drop targets for one job dragged from a jobs
// panel: after the user confirms, every frame that shows the row's file
// takes the job's working file instead. Refused for a document that is not
// a job's or is read-only, in the story editor, for a Word document's link,
// and for a link in a frame of a text job.
//
// This host keeps no link resource apart from its links: a row stands for a
// link, and the links of its resource are the document's links to the same
// file.
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostDragDrop.h"
#include "HostLinksPanel.h"
#include "HostTreeDropRow.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "ITreeViewController.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

constexpr ImplementationID kQZUILinksUIDragDropTargetImpl{0x1AA1BA};
// A relink replaces what the frames show: the question whose Return declines.
constexpr int32 kRelinkQuestionDialog = kQZUIConfirmationDialogRsrcID;

UIDRef FrontDocument() {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs ? docs->GetFrontDocRef() : kInvalidUIDRef;
}

// The row's link, as UID in the front document; kInvalidUID for a row that
// is no link's.
UID LinkOfRow(const NodeID& node) {
  if (!node.IsValid() || node.GetNodeType() != kLinksTreeUIDNodeType) return kInvalidUID;
  return static_cast<const LinksTreeUIDNodeID*>(node.Get())->GetUID();
}

// The links of the document to the same file as `link`, from the last to the first.
UIDList LinksOfResource(const UIDRef& document, UID link) {
  UIDList links(document.GetDataBase());
  InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(document);
  InterfacePtr<ILink> row = InstantiateInterface<ILink>(UIDRef(document.GetDataBase(), link));
  if (!manager || !row) return links;
  const std::string uri = row->GetResourceURI().GetURI();
  for (int32 i = manager->GetLinkCount() - 1; i >= 0; --i) {
    const UID each = manager->GetNthLinkUID(i);
    InterfacePtr<ILink> other = InstantiateInterface<ILink>(UIDRef(document.GetDataBase(), each));
    if (other && other->GetResourceURI().GetURI() == uri) links.Append(each);
  }
  return links;
}

UIDList FramesOf(const UIDRef& document, const UIDList& links) {
  UIDList frames(document.GetDataBase());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  for (int32 i = 0; docs && i < links.Length(); ++i) {
    const UIDRef frame = docs->GetFrameUIDRefFromLinkID(links.GetRef(i));
    if (frame.GetDataBase()) frames.Append(frame.GetUID());
  }
  return frames;
}

InterfacePtr<IQZJobsModel> JobsModel() { return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

class CQZUILinksPanelDragDropTarget : public CDragDropTarget {
 public:
  using CDragDropTarget::CDragDropTarget;

  DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>&) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    const UIDRef document = FrontDocument();
    const PMString jobID = docs && document.GetDataBase() ? docs->GetItemJobID(document) : PMString();
    DragDrop::TargetResponse answer;
    if (CanAccept(jobID, GetJobList(HostDragDrop::GetController()), document)) {
      answer.response = DragDrop::kWillAcceptTargetResponse;
      answer.feedback = DragDrop::kWillAcceptTargetResponse;
    }
    return answer;
  }
  void DoDragEnter() override { HiliteRow(kTrue); }
  void DoDragWithin() override {}
  void DoDragLeave() override { HiliteRow(kFalse); }

  ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType) override {
    const K2Vector<PMString> jobIDs = GetJobList(controller);
    if (jobIDs.size() != 1 || jobIDs[0].IsEmpty()) return kSuccess;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return kSuccess;
    PMString question("0x1aa100kQZUIRelinkToQuzaraJobMsgKey", PMString::kTranslateDuringCall);
    question = utils->ReplaceFirst(question, PMString("%jobname%"), utils->GetJobName(jobIDs[0]));
    question.SetTranslatable(kFalse);
    if (QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIRelinkToQuzaraJobTitleKey"), question,
                                     kRelinkQuestionDialog))
      RelinkToQuzaraJob(jobIDs[0]);
    return kSuccess;
  }

 private:
  static K2Vector<PMString> GetJobList(IDragDropController* controller) {
    if (!controller) return {};
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    if (!handler) return {};
    InterfacePtr<ISysFileListData> files(handler.get(), IID_ISYSFILELISTDATA);
    if (files) return {};
    InterfacePtr<IQZUIJobIDListData> list(handler.get(), IID_IQZUIJOBIDLIST);
    return list ? list->Get() : K2Vector<PMString>();
  }

  NodeID Row() const {
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    return HostTreeDropRow::Get(tree.get());
  }

  bool16 CanAccept(const PMString& documentJobID, const K2Vector<PMString>& jobIDs, const UIDRef& document) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (documentJobID.IsEmpty() || jobIDs.size() != 1 || !docs || !utils) return kFalse;
    if (docs->HasReadOnlyTag(document) || utils->IsInCopy()) return kFalse;
    return !IsDocxLink() && !IsManagedTextFrame();
  }

  bool16 IsDocxLink() {
    const UIDRef document = FrontDocument();
    InterfacePtr<ILink> link(document.GetDataBase() ? InstantiateInterface<ILink>(
                                                          UIDRef(document.GetDataBase(), LinkOfRow(Row())))
                                                    : InterfacePtr<ILink>());
    if (!link) return kFalse;
    PMString uri(link->GetResourceURI().GetURI().c_str());
    uri.ToLower();
    return uri.GetUTF8String().find(".docx") != std::string::npos;
  }

  bool16 IsManagedTextFrame() {
    const UIDRef document = FrontDocument();
    const UID link = LinkOfRow(Row());
    InterfacePtr<IQZJobsModel> model(JobsModel());
    if (!document.GetDataBase() || link == kInvalidUID || !model) return kFalse;
    return model->CanPlaceInFrames(FramesOf(document, LinksOfResource(document, link))) == 0;
  }

  void HiliteRow(bool16 hilite) {
    InterfacePtr<ITreeViewController> tree(this, IID_ITREEVIEWCONTROLLER);
    if (!tree) return;
    tree->DeselectAll(kTrue, kTrue);
    const NodeID row = Row();
    if (hilite && row.IsValid()) tree->Select(row, kTrue, kTrue);
  }

  void RelinkToQuzaraJob(const PMString& jobID) {
    const NodeID row = Row();
    const UIDRef document = FrontDocument();
    const UID link = LinkOfRow(row);
    InterfacePtr<ILink> resource(link != kInvalidUID && document.GetDataBase()
                                     ? InstantiateInterface<ILink>(UIDRef(document.GetDataBase(), link))
                                     : InterfacePtr<ILink>());
    InterfacePtr<IQZJobsModel> model(JobsModel());
    if (!resource || !model) return;
    // The link shows the job's file already: nothing to do.
    if (model->GetWorkFile(jobID).IsEqual(resource->GetResourcePath(), kTrue)) return;
    UIDList frames = FramesOf(document, LinksOfResource(document, link));
    K2Vector<PMString> jobs;
    jobs.push_back(jobID);
    model->Place(jobs, frames, 0, kFalse, kTrue);
  }
};

const bool gCQZUILinksPanelDragDropTargetBosses = [] {
  // The host's Links panel tree takes drops of jobs onto its rows.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI links panel drop",
      {{kLinksTreeViewBoss, "kLinksTreeViewBoss", {{IID_IDRAGDROPTARGET, kQZUILinksUIDragDropTargetImpl}}}});
  return true;
}();

}  // namespace

CREATE_PMINTERFACE(CQZUILinksPanelDragDropTarget, kQZUILinksUIDragDropTargetImpl)
