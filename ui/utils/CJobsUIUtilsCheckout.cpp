// Check-out from the UI: the preparation checks that clean the user's
// selection, and the check-out that runs them in their order before asking
// the jobs controller. Each refusal is told once, at the step where it is
// found, and the check-out goes on with the rest of the list.
#include <memory>

#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "IDocumentCommands.h"
#include "ISession.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUILayoutChoice.h"
#include "QZUITextReplace.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kClassName = "CJobsUIUtils";
constexpr const char* kCheckOutTitleKey = "0x1aa100kQZUICheckOutJobsTitlekey";
constexpr const char* kWarningTitleKey = "0x1a4f00kQZMQuzaraWarningKey";
constexpr const char* kUnplacedStoryKey = "0x1a4f00kQZMQuzaraUnplacedICMLMessageKey";
constexpr const char* kCheckoutWarningTitleKey = "0x1a4f00kQZMCheckoutWarningKey";

// The test is a substring match on the host's name. A false answer is treated as InCopy by the
// steps below, so they have two branches and no third for an unknown host.
bool16 IsInDesign() { return CJobFileManager::GetApplicationName().Contains("indesign"); }

template <class T>
InterfacePtr<T> QueryWorkspaceInterface() {
  return QZUIWorkspaceObjects::Query<T>();
}

// The asking panel's controller with a reference of this call's own, else
// the workspace's.
InterfacePtr<IQZJobsController> ChooseController(IQZJobsController* given) {
  return QZUIWorkspaceObjects::Controller(given);
}

// The jobs model beside the chosen controller.
InterfacePtr<IQZJobsModel> ModelOf(IQZJobsController* given) {
  InterfacePtr<IQZJobsController> controller = ChooseController(given);
  return controller ? InterfacePtr<IQZJobsModel>(controller.get(), IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

// Used while lists are still growing, so that an ID is not added or announced a second time.
bool16 Holds(const K2Vector<PMString>& list, const PMString& jobID) {
  for (const PMString& id : list)
    if (id == jobID) return kTrue;
  return kFalse;
}

void Tell(const char* title, const PMString& message) {
  QZUIUtils::ShowMessageDialog(PMString(title), message, kQZUIMessageDialogRsrcID);
}

void Alert(const char* title, const PMString& message) {
  QZUILayoutChoice::ShowAlert(PMString(title), message, kQZUIMessageDialogRsrcID);
}
}  // namespace

// The first occurrence stays and the order is kept: [A, B, A] becomes [A, B]. Later steps append
// freely and rely on this to clean up after them.
K2Vector<PMString> CJobsUIUtils::RemoveDuplicate(K2Vector<PMString> jobIDs) {
  QZUIUtils::LogInfo(kClassName, "RemoveDuplicate", "");
  K2Vector<PMString> unique;
  for (const PMString& id : jobIDs)
    if (!QZUIUtils::IsStringFound(id, unique)) unique.push_back(id);
  return unique;
}

// Outside InDesign a layout cannot be checked out, so jobs whose work file is one leave the list,
// with one message however many there were. A result of 0 can also mean that no model was found
// and nothing was tested.
int32 CJobsUIUtils::RemoveIDJobInInCopy(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  QZUIUtils::LogInfo(kClassName, "RemoveIDJobInInCopy", "");
  if (IsInDesign() || jobIDs.empty()) return 0;
  InterfacePtr<IQZJobsModel> model = ModelOf(controller);
  if (!model) return 0;
  int32 removed = 0;
  // Walking from the end keeps the indexes still to come valid, since an erase shifts only entries
  // already visited. The other filters walk backwards for the same reason.
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i)
    if (CJobFileManager::IsInDesignFile(model->GetWorkFile(jobIDs[i]))) {
      jobIDs.erase(jobIDs.begin() + i);
      ++removed;
    }
  if (removed > 0) Tell(kCheckOutTitleKey, PMString("0x1aa100kQZUICannotCheckoutInInCopyMessageKey"));
  return removed;
}

// Each deleted job gets its own message, because the text names the job. Without a model nothing
// can be confirmed as existing, and the answer is an empty list rather than the one passed in.
K2Vector<PMString> CJobsUIUtils::RemoveDeletedJobs(K2Vector<PMString> jobIDs) {
  QZUIUtils::LogInfo(kClassName, "RemoveDeletedJobs", "");
  K2Vector<PMString> kept;
  InterfacePtr<IQZJobsModel> model = QueryWorkspaceInterface<IQZJobsModel>();
  if (!model) return kept;
  for (const PMString& id : jobIDs) {
    if (!model->IsJobDeleted(id, 1)) {
      kept.push_back(id);
      continue;
    }
    // The model's text is translated already, with the job's name in it.
    PMString message = model->GetDeletedJobMessage(id);
    // Marked as finished text, so that it is not looked up again as a string key.
    message.SetTranslatable(kFalse);
    Tell(kCheckOutTitleKey, message);
  }
  return kept;
}

// Says nothing to the user itself. It returns the number removed so that Checkout can add up its
// two passes and show one message: 2 denied in the first and 1 in the second still give a single
// dialog.
int32 CJobsUIUtils::RemoveCheckoutDeniedJobs(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  QZUIUtils::LogInfo(kClassName, "RemoveCheckoutDeniedJobs", "");
  InterfacePtr<IQZJobsModel> model = ModelOf(controller);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!model || !utils) return 0;
  int32 removed = 0;
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i)
    if (!utils->CanCheckOutInStatus(model->GetStatusTORefID(jobIDs[i]))) {
      jobIDs.erase(jobIDs.begin() + i);
      ++removed;
    }
  return removed;
}

// Uses the list as its own work queue: components are appended while it is walked and get visited
// in turn. [A] with stories S1 and S2 becomes [A, S1, S2], and the walk ends once no entry adds a
// new ID.
void CJobsUIUtils::PrepareForArticleTypeCheckOut(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  QZUIUtils::LogInfo(kClassName, "PrepareForArticleTypeCheckOut", "");
  if (jobIDs.empty()) return;
  if (InterfacePtr<IQZJobsModel> model = ModelOf(controller)) {
    // The end is read again after every entry: an article among the added
    // stories brings its own.
    for (size_t i = 0; i < jobIDs.size(); ++i) {
      // A copy, not a reference: the push_back below can move the list's storage while the ID is
      // still in use.
      const PMString jobID = jobIDs[i];
      if (!model->IsArticleTypeJob(jobID)) continue;
      const K2Vector<PMString> components = model->GetInCopyChildJobsToCheckOut(jobID);
      PMString text("Article Job being checked out, Job ID: ");
      text.Append(jobID);
      text.Append(" Job Name: ");
      text.Append(model->GetJobName(jobID));
      QZUIUtils::LogInfo(kClassName, "PrepareForArticleTypeCheckOut", text);
      // The article itself stays in the list here; RemoveUnplacedArticle takes it out later.
      if (components.empty()) {
        QZUIUtils::LogInfo(kClassName, "PrepareForArticleTypeCheckOut",
                           "Article Job does not have any component job that can be checked out!");
        continue;
      }
      for (const PMString& component : components) {
        PMString line("Article Component Job being checked out, Job ID: ");
        line.Append(component);
        line.Append(" Job Name: ");
        line.Append(model->GetJobName(component));
        QZUIUtils::LogInfo(kClassName, "PrepareForArticleTypeCheckOut", line);
        // An article that (through its stories) holds itself again is not
        // walked twice: its stories are in the list already.
        if (!Holds(jobIDs, component)) jobIDs.push_back(component);
      }
    }
  }
  // The check before each append covers only added components; this pass also catches repeats that
  // were in the list on entry.
  jobIDs = RemoveDuplicate(jobIDs);
}

// An article is kept only while at least one of its components is in the list too. It therefore
// has to run after the stories have been filtered and put back: if S1 was the only story of A and
// was dropped, A goes as well.
void CJobsUIUtils::RemoveUnplacedArticle(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  InterfacePtr<IQZJobsModel> model = ModelOf(controller);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!model || !utils) return;
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i) {
    if (!model->IsArticleTypeJob(jobIDs[i])) continue;
    const K2Vector<PMString> components = model->GetInCopyChildJobsToCheckOut(jobIDs[i]);
    if (components.empty() || !utils->IsAnyStringInList(jobIDs, components)) jobIDs.erase(jobIDs.begin() + i);
  }
}

// Removes stories without a valid layout before the layout walk starts, so that they share one
// alert instead of raising one each in AddLinkedLayoutToCheckOut. A job whose details cannot be
// fetched stays in the list.
void CJobsUIUtils::FilterUnplacedICMLJobs(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  if (!IsInDesign()) return;
  int32 removed = 0;
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i) {
    std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobIDs[i], controller));
    if (!job) continue;
    if (CJobFileManager::IsInCopyFile(job->GetTrueFileName()) && job->GetValidLayouts(0).empty()) {
      jobIDs.erase(jobIDs.begin() + i);
      ++removed;
    }
  }
  if (removed > 0) Alert(kWarningTitleKey, PMString(kUnplacedStoryKey));
}

// Opens layouts without changing the caller's list, and does nothing in InDesign. Checkout has
// already removed the layouts the user selected, so those met on its call came in with later
// steps; AddLinkedLayoutToCheckOut calls it with the layouts picked for a story.
void CJobsUIUtils::OpenIDFileInInCopy(K2Vector<PMString> jobIDs, IQZJobsController* controller) {
  if (IsInDesign()) return;
  QZUIUtils::LogInfo(kClassName, "OpenIDFileInInCopy", "");
  InterfacePtr<IQZJobsModel> model = ModelOf(controller);
  if (!model) return;
  for (const PMString& id : jobIDs)
    if (CJobFileManager::IsInDesignFile(model->GetWorkFile(id))) model->OpenFile(id, 1, K2::kFullUI, 0);
}

// Lets through at most one job of this type per layout. The walk runs from the end, so the later
// entry wins: with [V1, V2] both on layout L, V2 is kept and V1 is erased.
void CJobsUIUtils::PrepareForVornithCheckOut(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  K2Vector<PMString> chosenLayouts;
  InterfacePtr<IQZJobsModel> model = ModelOf(controller);
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i) {
    std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobIDs[i], controller));
    if (!job || !job->IsVornithTextComponentType()) continue;
    const K2Vector<CQZReferenceTO> layouts = job->GetValidLayouts(0);
    PMString layoutID;
    // One layout is taken without asking, several are put to the user, and none leaves the ID
    // empty. An empty ID, including an empty answer from the choice, drops the job below.
    if (layouts.size() == 1)
      layoutID = layouts[0].GetReferenceID();
    else if (layouts.size() > 1)
      layoutID = QZUIUtils::SelectVornithLayout(job->GetJobID(), job->GetJobName());
    if (layoutID.IsEmpty() || Holds(chosenLayouts, layoutID)) {
      jobIDs.erase(jobIDs.begin() + i);
      continue;
    }
    chosenLayouts.push_back(layoutID);
    // Recorded only for jobs that stay, so a dropped job does not have its context changed here.
    if (model) model->SetJobCheckoutContext(job->GetJobID(), layoutID);
  }
}

// The order of the steps matters: the selection is cleaned first, then widened with components,
// linked jobs and layouts, then checked again before the controller sees it. The helpers edit the
// list in place or return a new one, so each step works on what the previous one left.
int32 CJobsUIUtils::Checkout(K2Vector<PMString> jobIDs, int32 panelID, IQZJobsController* controller) {
  QZUIUtils::LogInfo(kClassName, "Checkout", "");
  if (jobIDs.empty()) return 0;
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  jobIDs = RemoveDuplicate(jobIDs);
  RemoveIDJobInInCopy(jobIDs, chosen.get());
  jobIDs = RemoveDeletedJobs(jobIDs);
  // Runs before articles are expanded, so that a denied article does not bring its stories into
  // the list.
  const int32 deniedFirst = RemoveCheckoutDeniedJobs(jobIDs, chosen.get());
  PrepareForArticleTypeCheckOut(jobIDs, chosen.get());
  if (utils) utils->UpdateLinkedJobs(jobIDs, chosen.get());
  OpenIDFileInInCopy(jobIDs, chosen.get());
  PrepareForInCopyCheckOut(jobIDs, chosen.get());
  PrepareForVornithCheckOut(jobIDs, chosen.get());
  // Over the whole list again: the jobs added since the first pass too.
  const int32 deniedSecond = RemoveCheckoutDeniedJobs(jobIDs, chosen.get());
  if (deniedFirst + deniedSecond > 0) Tell(kCheckOutTitleKey, PMString("0x1aa100kQZUICheckoutDeniedMultipleJobskey"));
  jobIDs = RemoveDuplicate(jobIDs);
  // A nonzero answer from either of these two calls ends the whole check-out with 0, before the
  // controller is asked for any job.
  if (utils && utils->HandleInCopyCheckout(jobIDs, 0) != 0) return 0;
  if (utils && utils->VerifyInCopyCheckout(jobIDs, chosen.get()) != 0) return 0;
  return chosen ? chosen->Checkout(jobIDs, panelID) : 0;
}

// Stories taken out during the walk are collected in moved and appended afterwards, which puts
// layouts ahead of them. In InDesign, [S1, S2] both placed only in the closed layout L become [L,
// L, S2, S1], and without the duplicate [L, S2, S1].
void CJobsUIUtils::PrepareForInCopyCheckOut(K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  QZUIUtils::LogInfo(kClassName, "PrepareForInCopyCheckOut", "");
  FilterUnplacedICMLJobs(jobIDs, controller);
  K2Vector<PMString> moved;
  // The count is taken once: entries the walk appends are not visited.
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int32>(jobIDs.size())) continue;  // the walk removed entries behind it
    std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobIDs[i], controller));
    if (job && CJobFileManager::IsInCopyFile(job->GetTrueFileName()))
      AddLinkedLayoutToCheckOut(job.get(), jobIDs, moved, controller);
  }
  for (const PMString& id : moved) jobIDs.push_back(id);
  // Must follow the appending above: until then an article's stories may be only in moved, and the
  // article would be erased as having none.
  RemoveUnplacedArticle(jobIDs, controller);
  jobIDs = RemoveDuplicate(jobIDs);
}

// Settles which layout a story is checked out with. With exactly one open layout the story keeps
// its place in the list; otherwise it is taken out and comes back through movedIDs only once a
// layout is settled, or when it has none outside InDesign.
void CJobsUIUtils::AddLinkedLayoutToCheckOut(CQZJobTO* story, K2Vector<PMString>& jobIDs,
                                             K2Vector<PMString>& movedIDs, IQZJobsController* controller) {
  QZUIUtils::LogInfo(kClassName, "AddLinkedLayoutToCheckOut", "");
  if (!story) return;
  const PMString storyID = story->GetJobID();
  PMString layoutID;
  int16 openOthers = kFalse;
  const K2Vector<CQZReferenceTO> placed = GetJobPlacedLayouts(story);
  const K2Vector<UIDRef> open = GetAllOpenJobRef(placed);
  // Two or more open layouts are as undecided as none, so both cases go on to the choice below.
  if (open.size() == 1) {
    InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
    layoutID = documents ? documents->GetItemJobID(open[0]) : PMString();
    SetCheckoutContext(storyID, layoutID, controller);
    return;
  }
  // From here on, a return that does not add the story to movedIDs leaves it out of the check-out.
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i)
    if (jobIDs[i] == storyID) jobIDs.erase(jobIDs.begin() + i);
  // In InDesign a story without a layout is refused with an alert; elsewhere it is checked out
  // alone, with no context set.
  if (placed.empty()) {
    if (IsInDesign())
      Alert(kWarningTitleKey, PMString(kUnplacedStoryKey));
    else
      movedIDs.push_back(storyID);
    return;
  }
  if (placed.size() == 1)
    layoutID = placed[0].GetReferenceID();
  else
    layoutID = QZUILayoutChoice::SelectLayout(story->GetJobName(), storyID, openOthers);
  // No layout was settled, so the story stays out while the rest of the list goes on.
  if (layoutID.IsEmpty()) return;
  SetCheckoutContext(storyID, layoutID, controller);
  if (IsInDesign()) {
    if (!HandleLayoutCheckoutInID(jobIDs, layoutID, controller)) return;
  } else {
    K2Vector<PMString> layouts;
    layouts.push_back(layoutID);
    // openOthers starts false and can change only in SelectLayout, so a single placed layout never
    // opens others. The chosen one goes first: picking L2 from L1, L2 and L3 gives [L2, L1, L3].
    if (openOthers)
      for (const CQZReferenceTO& layout : placed)
        if (layout.GetReferenceID() != layoutID) layouts.push_back(layout.GetReferenceID());
    OpenIDFileInInCopy(layouts, controller);
  }
  QZUILayoutChoice::BringLayoutToFront(layoutID);
  movedIDs.push_back(storyID);
}

// Starts from the job's valid layouts and drops those whose open document has no items of this
// story. A closed layout cannot be looked into and is kept: with L1 open but lacking the story and
// L2 closed, the result is [L2].
K2Vector<CQZReferenceTO> CJobsUIUtils::GetJobPlacedLayouts(CQZJobTO* story) {
  K2Vector<CQZReferenceTO> layouts;
  if (!story) return layouts;
  layouts = story->GetValidLayouts(0);
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!documents) return layouts;
  const PMString storyID = story->GetTrueJobID();
  for (int32 i = static_cast<int32>(layouts.size()) - 1; i >= 0; --i) {
    const UIDRef document = documents->GetJobDocRef(layouts[i].GetReferenceID(), kTrue);
    if (document.GetDataBase() && documents->GetJobItems(document, storyID).Length() == 0)
      layouts.erase(layouts.begin() + i);
  }
  return layouts;
}

// Closed layouts are skipped, so positions here do not match those in the list passed in. That is
// why the caller reads the job ID back from the document instead of using the index.
K2Vector<UIDRef> CJobsUIUtils::GetAllOpenJobRef(K2Vector<CQZReferenceTO> layouts) {
  K2Vector<UIDRef> open;
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!documents) return open;
  for (const CQZReferenceTO& layout : layouts) {
    const UIDRef document = documents->GetJobDocRef(layout.GetReferenceID(), kTrue);
    if (document.GetDataBase()) open.push_back(document);
  }
  return open;
}

void CJobsUIUtils::SetCheckoutContext(const PMString& storyID, const PMString& layoutID,
                                      IQZJobsController* controller) {
  if (InterfacePtr<IQZJobsModel> model = ModelOf(controller)) model->SetCheckoutContext(storyID, layoutID);
}

// True means the layout is now in the list. One that can be checked in but not out is added
// without an alert; one that allows neither is refused with a warning, and the caller then drops
// the story.
bool16 CJobsUIUtils::HandleLayoutCheckoutInID(K2Vector<PMString>& jobIDs, const PMString& layoutID,
                                              IQZJobsController* controller) {
  std::unique_ptr<CQZJobTO> layout(FetchJobDetailsFromServer(layoutID, controller));
  if (!layout) return kFalse;
  const bool16 canCheckOut = layout->CanCheckout();
  if (!canCheckOut && !layout->CanCheckIn()) {
    Alert(kCheckoutWarningTitleKey, PMString("0x1aa100kQZUICannotCheckoutLayoutMessageKey"));
    return kFalse;
  }
  // Testing the list first keeps a second story on the same layout from repeating the
  // announcement.
  if (canCheckOut && !Holds(jobIDs, layoutID)) {
    PMString message("0x1a4f00kQZMLayoutCheckedOutMessageKey", PMString::kTranslateDuringCall);
    PMString name = layout->GetJobName();
    message = QZUIReplaceEvery(message, PMString("%jobname%"), name);
    message.SetTranslatable(kFalse);
    Alert(kCheckoutWarningTitleKey, message);
  }
  // Added even when already present; PrepareForInCopyCheckOut removes the repeats at its end.
  jobIDs.push_back(layoutID);
  return kTrue;
}
