#pragma once
// The jobs model's links of a job and the placement of jobs into the front
// layout: into frames, into the place gun, or by relinking a frame that
// shows a Word document.
#include <functional>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;
class IQZJobsModel;
class IQZMDocumentUtils;

namespace QZJobPlacement {

// The model's own record of a job (fetched when it lacks it), or null; valid
// until the model's next lookup.
using JobLookup = std::function<CQZJobTO*(const PMString& jobID)>;

// The longest local working-file path a placement accepts, in characters.
constexpr int32 kMaxWorkFilePathLength = 244;

bool16 IsLinkMissing(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, const PMString& linkToID);
PMString GetLinkedJobs(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID);
K2Vector<CQZJobTO> GetLinkedJobTOs(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID);
bool16 IsRelinkChildren(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID);
int32 GetLinksCount(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID);
PMString GetLinkAssetId(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, int32 index);
PMString GetLinkJobID(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, int32 index);
void UpdateLinkAssetId(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, int32 index,
                       const PMString& fileName);
void UpdateLinkRef(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, int32 index,
                   const UIDRef& item);
// The job's links in every open layout that shows it stop being managed:
// their job labels go, the links stay.
void ClearLinkReferencesInOpenDocs(const CQZJobTO& job);

// A frame that shows a text job cannot take another job: false when one of
// the frames does; frames without a job do not count.
bool16 CanPlaceInFrames(const JobLookup& lookUp, IQZMDocumentUtils& documentUtils, const UIDList& frames);

int32 CanPlace(IQZJobsModel& model, const JobLookup& lookUp, const K2Vector<PMString>& jobIDs);
ErrorCode Place(IQZJobsModel& model, const JobLookup& lookUp, K2Vector<PMString>& jobIDs, UIDList& frames, int32 uiFlags,
           bool16 intoFrames, bool16 forceFrames);
void HandlePlacedItem(IQZJobsModel& model, const JobLookup& lookUp, const PMString& layoutJobID,
                      const PMString& placedJobID, IDataBase* database, UID item, const UIDRef& link);

}  // namespace QZJobPlacement
