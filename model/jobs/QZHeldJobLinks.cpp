/*
 * Compares and moves job links, and sorts out layouts that cannot go on because a story in them is
 * held. The first two functions fit together: the IDs found as new for a held job can be given to
 * the second, which writes those links into a fresh record. The third changes the caller's two
 * lists in place.
 */
#include "QZHeldJobLinks.h"

#include "CJobFileManager.h"
#include "CQZLinkTO.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

namespace QZHeldJobLinks {

K2Vector<PMString> GetNewLinkIDs(const CQZJobTO& held) {
  K2Vector<PMString> fresh;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (held.GetJobID().IsEmpty() || !documentUtils || !utils) return fresh;
  const UIDRef document = documentUtils->GetJobDocRef(held.GetJobID(), kTrue);
  if (!document.GetDataBase()) return fresh;
  const K2Vector<PMString> placed = documentUtils->GetPlacedICMLJobsForCheckIn(document);
  K2Vector<PMString> known;
  for (const CQZLinkTO& link : held.GetLinkListTO().GetUniqueLinkTOs())
    known.push_back(link.GetJobRefTO().GetJobRefID());
  // With A, B and C placed and B known, the result is A and C. `known` does not grow in the loop,
  // so an ID placed twice would be returned twice.
  for (const PMString& id : placed)
    if (!utils->IsStringInList(known, id)) fresh.push_back(id);
  return fresh;
}

void TakeLinks(CQZJobTO& fresh, const K2Vector<PMString>& linkIDs, const CQZJobTO& held) {
  CQZLinkListTO links = fresh.GetLinkListTO();
  links.UpdateLinkTOs(linkIDs, held.GetLinkListTO());
  // The update was made on a local list, so it has to be set back into the record.
  fresh.SetLinkListTO(links);
}

K2Vector<PMString> TakeLayoutsWithHeldStories(IQZJobsModel& model, K2Vector<CQZJobTO>& jobs,
                                              K2Vector<CQZJobTO>& refused) {
  K2Vector<PMString> names;
  // Going backwards keeps the positions still to be visited valid after an erase. The index is
  // signed so that the loop can end at -1, which is also where an empty list starts.
  for (int32 i = static_cast<int32>(jobs.size()) - 1; i >= 0; --i) {
    const CQZJobTO& layout = jobs[static_cast<size_t>(i)];
    if (!CJobFileManager::IsInDesignFile(layout.GetTrueFileName())) continue;
    bool held = false;
    for (const CQZJobTO& story : model.GetLinkedJobTOs(layout.GetJobID()))
      held = held || (story.IsJobCheckedOut() && CJobFileManager::IsInCopyFile(story.GetTrueFileName()));
    if (!held) continue;
    names.push_back(layout.GetJobName());
    refused.push_back(layout);
    // Comes last because `layout` refers to this very element: its name and copy must be taken
    // before the erase.
    jobs.erase(jobs.begin() + i);
  }
  return names;
}

}  // namespace QZHeldJobLinks
