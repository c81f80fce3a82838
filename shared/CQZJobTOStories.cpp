// A story job in the host: checked out into the layouts that place it (or
// opened by itself), its placements marked with the job's check-out state.
#include <memory>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }
InterfacePtr<IQZMDocumentUtils> DocUtils() { return UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS); }

bool IsValid(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

InterfacePtr<IQZUIFacade> UIFacade(IQZUtils&) { return QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE); }

// Marks one placement; without the UI plug-in nobody shows the state.
void MarkPlacement(IQZUtils& utils, int32 state, const UIDRef& item) {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade(utils)) ui->UpdatePlacedICMLState(state, item);
}

}  // namespace

void CQZJobTO::LogStory(const char* method, const PMString& text) const {
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Log("INFO", typeid(*this).name(), method, text);
}

int16 CQZJobTO::HandleInCopyCheckOut(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion) {
  LogStory("HandleInCopyCheckOut", PMString());
  const PMString work = GetWorkFile();
  if (!CJobFileManager::IsInCopyFile(work)) return 0;
  int16 handled = 0;
  if (CJobFileManager::IsNativeFile(work) || readOnly) {
    handled = HandleInCopyCheckOutIC(openOption, uiFlags, readOnly, previousVersion);
  } else if (previousVersion) {
    handled = HandleInCopyCheckOutIC(openOption, uiFlags, 0, previousVersion);
  } else {
    handled = HandleInCopyCheckOutID(openOption, uiFlags);
  }
  if (handled == 0) return 1;
  if (readOnly || previousVersion || !CanCheckout()) {
    UpdatePlacedICMLState();
    return 1;
  }
  const PMString reply = CheckOut();
  if (!CQZMXmlUtils::IsSuccess(reply)) return 1;
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    utils->Broadcast(IQZJobsController::kJobsCheckedOutMsg, utils->BuildJobTOArray(reply));
  }
  UpdatePlacedICMLState();
  return 1;
}

int16 CQZJobTO::HandleInCopyCheckOutIC(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion) {
  LogStory("HandleInCopyCheckOutIC", PMString());
  const K2Vector<CQZReferenceTO> layouts = fJobsLinkedToThis.GetUniqueReferenceTOs();
  if (readOnly || previousVersion || layouts.empty())
    return HandleUnplacedIC(openOption, uiFlags, readOnly, previousVersion) ? 1 : 0;
  if (layouts.size() == 1) return HandlePlacedInSingleIC(layouts[0].GetReferenceID(), openOption, uiFlags);
  return HandlePlacedInMultipleIC(openOption, uiFlags);
}

int16 CQZJobTO::HandleInCopyCheckOutID(int16, K2::UIFlags) {
  LogStory("HandleInCopyCheckOutID", PMString());
  const UIDRef layout = fJobsLinkedToThis.GetOpenJobRef();
  return IsValid(layout) ? HandlePlacedInOpenDocID(layout) : 0;
}

bool16 CQZJobTO::HandleUnplacedIC(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion) {
  LogStory("HandleUnplacedIC", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return kFalse;
  const PMString path = readOnly ? GetReadOnlyFilePath() : previousVersion ? GetReadOnlyPrevVersionFilePath() : GetLocalFile();
  UIDRef document = kInvalidUIDRef;
  Open(document, path, openOption, uiFlags);
  if (!IsValid(document)) return kFalse;
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document);
  if (!stories || stories->GetUIDListLength() < 1) return kFalse;
  const UIDRef story(document.GetDataBase(), stories->GetNthUID(0));
  MarkPlacement(*utils, GetJobCheckedoutState(1, story), story);
  return kTrue;
}

int16 CQZJobTO::HandlePlacedInSingleIC(const PMString& layoutID, int16 openOption, K2::UIFlags uiFlags) {
  LogStory("HandlePlacedInSingleIC", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = DocUtils();
  if (!utils || !documentUtils) return 0;
  if (!layoutID.IsEmpty() && !utils->CanJobAccessReadOnly(layoutID)) {
    HandleUnplacedIC(openOption, uiFlags, 0, 0);
    return 0;
  }
  const UIDRef layout = OpenLinkedLayout(layoutID, openOption, uiFlags);
  const UIDList links = documentUtils->GetLinksOfJob(layout, GetJobID());
  if (links.Length() == 0) return 0;
  const UIDRef first = links.GetRef(0);
  InterfacePtr<ILink> link = InstantiateInterface<ILink>(first);
  if (!link) return 0;
  if (InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout))
    stories->AddUID(link->GetObject());
  MarkPlacement(*utils, GetJobCheckedoutState(1, first), documentUtils->GetFrameUIDRefFromLinkID(first));
  return 1;
}

UIDRef CQZJobTO::OpenLinkedLayout(const PMString& layoutID, int16 openOption, K2::UIFlags uiFlags) {
  LogStory("OpenLinkedLayout", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return kInvalidUIDRef;
  InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(-1));
  if (!model) return kInvalidUIDRef;
  const std::unique_ptr<CQZJobTO> layoutJob(model->FindJob(layoutID));
  const PMString path = layoutJob ? layoutJob->GetLocalFile() : PMString();
  if (path.IsEmpty()) return kInvalidUIDRef;
  const UIDRef open = utils->GetDocumentByPath(path);
  if (IsValid(open)) return open;
  UIDRef document = kInvalidUIDRef;
  Open(document, path, openOption, uiFlags);
  if (!IsValid(document)) return kInvalidUIDRef;
  // A layout opened for the check-out presents only the stories checked
  // out through it.
  if (InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document))
    for (int32 n = stories->GetUIDListLength() - 1; n >= 0; --n) stories->RemoveUID(stories->GetNthUID(n));
  return document;
}

int16 CQZJobTO::HandlePlacedInMultipleIC(int16 openOption, K2::UIFlags uiFlags) {
  LogStory("HandlePlacedInMultipleIC", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return 0;
  int16 openAll = 0;
  PMString layoutID = fJobsLinkedToThis.GetOpenDocJobID(GetJobID());
  if (layoutID.IsEmpty()) {
    if (InterfacePtr<IQZUIFacade> ui = UIFacade(*utils)) layoutID = ui->SelectLayout(GetJobName(), GetJobID(), openAll);
  }
  if (!layoutID.IsEmpty() && !utils->CanJobAccessReadOnly(layoutID)) {
    HandleUnplacedIC(openOption, uiFlags, 0, 0);
    return 0;
  }
  const int16 result = layoutID.IsEmpty() ? 0 : HandlePlacedInSingleIC(layoutID, openOption, uiFlags);
  if (openAll) {
    for (const CQZReferenceTO& layout : GetValidLayouts(0))
      if (layout.GetReferenceID() != layoutID) HandlePlacedInSingleIC(layout.GetReferenceID(), openOption, uiFlags);
    InterfacePtr<IQZMDocumentUtils> documentUtils = DocUtils();
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (documentUtils && documents) {
      const UIDRef chosen = documentUtils->GetJobDocRef(layoutID, kTrue);
      if (IsValid(chosen)) documents->SetFrontDoc(chosen);
    }
  }
  return result;
}

int16 CQZJobTO::HandlePlacedInOpenDocID(const UIDRef& layout) {
  LogStory("HandlePlacedInOpenDocID", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = DocUtils();
  if (!utils || !documentUtils) return 0;
  const UIDList links = documentUtils->GetLinksOfJob(layout, GetJobID());
  if (links.Length() == 0) return 0;
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef ref = links.GetRef(i);
    if (!InterfacePtr<ILink>(InstantiateInterface<ILink>(ref))) break;
    MarkPlacement(*utils, GetJobCheckedoutState(1, ref), documentUtils->GetFrameUIDRefFromLinkID(ref));
  }
  return 1;
}

void CQZJobTO::UpdatePlacedICMLState() {
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = DocUtils();
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  if (!utils || !documentUtils || !documents) return;
  for (int32 d = 0; d < documents->GetDocCount(); ++d) {
    const UIDList links = documentUtils->GetLinksOfJob(documents->GetNthDoc(d), GetJobID());
    for (int32 i = 0; i < links.Length(); ++i) {
      const UIDRef frame = documentUtils->GetFrameUIDRefFromLinkID(links.GetRef(i));
      if (IsValid(frame)) MarkPlacement(*utils, GetJobCheckedoutState(1, frame), frame);
    }
  }
  utils->InvalidateOpenDocs();
}
