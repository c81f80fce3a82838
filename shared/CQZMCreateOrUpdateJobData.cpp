/*
 * Holds the values of one job request and of the unmanaged links it carries, with almost no logic
 * of its own. Setters for texts and lists take their argument by value and move it into the field,
 * replacing what was there, and getters other than the note's hand out copies. A caller that wants
 * to change a list must therefore get it, edit the copy and set it again. No setter checks its
 * value or adjusts another field, so related values have to be set together by the caller.
 */
#include "CQZMCreateOrUpdateJobData.h"

#include <utility>

// --- CUnmanagedLinkInfo -----------------------------------------------------

void CUnmanagedLinkInfo::SetUnmanagedLinkUID(UIDRef link) { fUnmanagedLinkUID = link; }
UIDRef CUnmanagedLinkInfo::GetUnmanagedLinkUID() const { return fUnmanagedLinkUID; }
// The create flag starts at 1 and the check-out flag at 0, so a link nobody has touched asks for a
// job that is not checked out.
void CUnmanagedLinkInfo::SetCreateJobFor(int16 create) { fCreateJobFor = create; }
int16 CUnmanagedLinkInfo::GetCreateJobFor() const { return fCreateJobFor; }
void CUnmanagedLinkInfo::SetLinkName(PMString name) { fLinkName = std::move(name); }
PMString CUnmanagedLinkInfo::GetLinkName() const { return fLinkName; }
void CUnmanagedLinkInfo::SetLinkFile(PMString path) { fLinkFile = std::move(path); }
PMString CUnmanagedLinkInfo::GetLinkFile() const { return fLinkFile; }
// The profile's name and its ID are separate fields and neither setter looks up the other; setting
// just one leaves the pair out of step.
void CUnmanagedLinkInfo::SetSelectedProfile(PMString profileName) { fSelectedProfile = std::move(profileName); }
PMString CUnmanagedLinkInfo::GetSelectedProfile() const { return fSelectedProfile; }
void CUnmanagedLinkInfo::SetProfileID(PMString profileID) { fProfileID = std::move(profileID); }
PMString CUnmanagedLinkInfo::GetProfileID() const { return fProfileID; }
void CUnmanagedLinkInfo::SetCheckOut(int16 checkOut) { fCheckOut = checkOut; }
int16 CUnmanagedLinkInfo::GetCheckOut() const { return fCheckOut; }

// Copies the four choices as they are, without merging: an empty profile name or ID in the other
// link overwrites the one held here. Name and ID are taken together, so they still belong to the
// same profile afterwards.
void CUnmanagedLinkInfo::update(const CUnmanagedLinkInfo* other) {
  if (!other) return;
  fCheckOut = other->fCheckOut;
  fSelectedProfile = other->fSelectedProfile;
  fCreateJobFor = other->fCreateJobFor;
  fProfileID = other->GetProfileID();
}

// --- CQZMCreateOrUpdateJobData ----------------------------------------------

void CQZMCreateOrUpdateJobData::SetJobTOs(K2Vector<CQZJobTO> jobs) { fJobTOs = std::move(jobs); }
// Copies the whole list on each call, so a loop should keep the result rather than ask again for
// every element.
K2Vector<CQZJobTO> CQZMCreateOrUpdateJobData::GetJobTOs() const { return fJobTOs; }
// Appends to the jobs already held, unlike SetJobTOs, which replaces them; a job added twice is
// held twice.
void CQZMCreateOrUpdateJobData::AddJobTO(CQZJobTO job) { fJobTOs.push_back(std::move(job)); }
void CQZMCreateOrUpdateJobData::SetParentJobID(PMString jobID) { fParentJobID = std::move(jobID); }
void CQZMCreateOrUpdateJobData::SetPanelID(int32 panelID) { fPanelID = panelID; }
PMString CQZMCreateOrUpdateJobData::GetParentJobID() const { return fParentJobID; }
int32 CQZMCreateOrUpdateJobData::GetPanelID() const { return fPanelID; }
// The flags of this class are int16 and kept as given, not reduced to 0 or 1, so test them against
// zero rather than compare them with 1.
void CQZMCreateOrUpdateJobData::SetCheckOutJob(int16 checkOut) { fCheckOutJob = checkOut; }
int16 CQZMCreateOrUpdateJobData::ShouldCheckOutJob() const { return fCheckOutJob; }
void CQZMCreateOrUpdateJobData::SetNotifyAssignee(int16 notify) { fNotifyAssignee = notify; }
int16 CQZMCreateOrUpdateJobData::ShouldNotifyAssignee() const { return fNotifyAssignee; }
void CQZMCreateOrUpdateJobData::SetNote(PMString note) { fNote = std::move(note); }
// The reference is good only while this object lives, and a later SetNote changes the text behind
// it; copy the note if it must outlast either.
const PMString& CQZMCreateOrUpdateJobData::GetNote() const { return fNote; }
// Just the path is stored; the file is neither opened nor checked here.
void CQZMCreateOrUpdateJobData::SetWorkFile(PMString path) { fWorkFile = std::move(path); }
PMString CQZMCreateOrUpdateJobData::GetWorkFile() const { return fWorkFile; }
// This list and the one of SetAllUnManagedLinks are independent: setting one does not filter,
// extend or clear the other.
void CQZMCreateOrUpdateJobData::SetUnManagedLinks(K2Vector<CUnmanagedLinkInfo> links) {
  fUnManagedLinks = std::move(links);
}
K2Vector<CUnmanagedLinkInfo> CQZMCreateOrUpdateJobData::GetUnManagedLinks() const { return fUnManagedLinks; }
void CQZMCreateOrUpdateJobData::SetAllUnManagedLinks(K2Vector<CUnmanagedLinkInfo> links) {
  fAllUnManagedLinks = std::move(links);
}
K2Vector<CUnmanagedLinkInfo> CQZMCreateOrUpdateJobData::GetAllUnManagedLinks() const { return fAllUnManagedLinks; }
void CQZMCreateOrUpdateJobData::SetCMDValueTOs(K2Vector<CQZCustomMetaDataValueTO> values) {
  fCMDValueTOs = std::move(values);
}
K2Vector<CQZCustomMetaDataValueTO> CQZMCreateOrUpdateJobData::GetCMDValueTOs() const { return fCMDValueTOs; }
void CQZMCreateOrUpdateJobData::SetTransitionID(PMString transitionID) { fTransitionID = std::move(transitionID); }
PMString CQZMCreateOrUpdateJobData::GetTransitionID() const { return fTransitionID; }
void CQZMCreateOrUpdateJobData::SetUploadOnlyFlag(int16 uploadOnly) { fUploadOnly = uploadOnly; }
// Derived from the metadata values on each call, so it has no setter and cannot disagree with
// them: no values give 0, three give 1.
int16 CQZMCreateOrUpdateJobData::IsCMDFilePresent() const { return fCMDValueTOs.empty() ? 0 : 1; }
int16 CQZMCreateOrUpdateJobData::IsUploadOnly() const { return fUploadOnly; }
void CQZMCreateOrUpdateJobData::SetParentJobPath(PMString path) { fParentJobPath = std::move(path); }
PMString CQZMCreateOrUpdateJobData::GetParentJobPath() const { return fParentJobPath; }
void CQZMCreateOrUpdateJobData::SetFrameUIDRef(UIDRef frame) { fFrameUIDRef = frame; }
UIDRef CQZMCreateOrUpdateJobData::GetFrameUIDRef() const { return fFrameUIDRef; }
void CQZMCreateOrUpdateJobData::SetJobDialogUpdateFlag(int16 update) { fJobDialogUpdate = update; }
int16 CQZMCreateOrUpdateJobData::IsJobDialogUpdate() const { return fJobDialogUpdate; }
void CQZMCreateOrUpdateJobData::SetAddNowStatusFlag(int16 addNow) { fAddNowStatus = addNow; }
int16 CQZMCreateOrUpdateJobData::IsAddNowStatus() const { return fAddNowStatus; }
// The lists of jobs to check in, open and upload stand beside the main job list; filling one
// leaves the other three as they were.
void CQZMCreateOrUpdateJobData::SetICMLJobsToCheckIn(K2Vector<CQZJobTO> jobs) { fICMLJobsToCheckIn = std::move(jobs); }
K2Vector<CQZJobTO> CQZMCreateOrUpdateJobData::GetICMLJobsToCheckIn() const { return fICMLJobsToCheckIn; }
void CQZMCreateOrUpdateJobData::SetJobsToOpen(K2Vector<CQZJobTO> jobs) { fJobsToOpen = std::move(jobs); }
K2Vector<CQZJobTO> CQZMCreateOrUpdateJobData::GetJobsToOpen() const { return fJobsToOpen; }
void CQZMCreateOrUpdateJobData::SetJobsToUpload(K2Vector<CQZJobTO> jobs) { fJobsToUpload = std::move(jobs); }
K2Vector<CQZJobTO> CQZMCreateOrUpdateJobData::GetJobsToUpload() const { return fJobsToUpload; }
// Kept as plain text, neither parsed nor escaped here, so the caller must pass it in its final
// form.
void CQZMCreateOrUpdateJobData::SetRemarksXML(PMString xml) { fRemarksXML = std::move(xml); }
PMString CQZMCreateOrUpdateJobData::GetRemarksXML() const { return fRemarksXML; }
