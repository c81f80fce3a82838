// The jobs controller's assignment.
#include "CQZJobsController.h"

#include <string>

#include "CQZJobListReader.h"
#include "QZWriteLooks.h"
#include "QZWriteRoad.h"

using QZServices::Utils;

namespace {

// Each ID encoded on its own, so an ID holding "," or "&" stays one item.
PMString EncodedList(const K2Vector<PMString>& ids) {
  PMString joined;
  joined.SetTranslatable(kFalse);
  for (const PMString& id : ids) {
    if (!joined.IsEmpty()) joined.Append(",");
    joined.Append(FileUtils::PMStringToURL(id));
  }
  return joined;
}

}  // namespace

CQZAssignmentDataTO* CQZJobsController::GetAssignedToList(const K2Vector<PMString>& jobIDs) {
  Log("GetAssignedToList");
  const PMString query = jobIDs.empty() ? PMString() : PMString("jobIdentifierList=") + EncodedList(jobIDs);
  return new CQZAssignmentDataTO(Get("/home/rest/job/assignmentData.xml", query));
}

PMString CQZJobsController::AssignJobs(const PMString& assignee, const K2Vector<PMString>& jobIDs, bool16 notifyAssignee,
                    const PMString& note) {
  Log("AssignJobs");
  InterfacePtr<IQZJobsModel> model = Model();
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!model || !facade || !utils) return PMString();
  // The form is written as the bytes it is sent as: the note may be
  // megabytes, and each copy of it as a text takes twice its bytes.
  std::string body("jobIdentifier=");
  body.append(EncodedList(jobIDs).GetUTF8String());
  body.append("&assignee=");
  FileUtils::AppendURLEncoded(body, assignee);
  body.append("&notifyAssignee=");
  body.append(notifyAssignee ? "true" : "false");
  {
    const PMString stripped = Stripped(note);
    if (!stripped.IsEmpty()) {
      body.reserve(body.size() + FileUtils::URLEncodedSizeBound(stripped) + 64);
      body.append("&note=");
      FileUtils::AppendURLEncoded(body, stripped);
    }
  }
  body.append("&filterLinks=false");
  const PMString base = utils->GetBaseURL();
  // On the road of the writes: a reply lost after the server assigned the
  // jobs is read back from their records, which then replace the ones held
  // here (a later check-in sends the assignee the server holds, never the
  // one before).
  K2Vector<CQZJobTO> readBack;
  QZWriteRoad::Look look;
  if (!assignee.IsEmpty())
    look = qzjobs::LookAtJobs(
        jobIDs, [assignee](const CQZJobTO& job) { return CQZJobTO(job).GetAssignedTo()->GetAssignedToID() == assignee; },
        &readBack);
  QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kAssign,
      [&] { return facade->PostFormReply(base, PMString("/home/rest/job/assignAndAddNote.xml"), std::move(body)); },
      look);
  if (!outcome.Replied()) {
    if (outcome.Made() && !readBack.empty()) utils->UpdateAssignedJobs(readBack);
    return outcome.Made() ? PMString() : outcome.words;
  }
  // Read once, a job element at a time: the assigned jobs come back with
  // their notes, the new one too. The reading takes the reply and gives its
  // memory back as it goes: the reply, the parser's text of a long note and
  // the note as a text are never all held at once.
  CQZJobListReply read = CQZJobListReader::ReadTaking(std::move(outcome.reply.text));
  if (!read.parsed) return PMString();
  if (read.IsSuccess()) utils->UpdateAssignedJobs(read.jobs);
  // The warning of a success, or of a refusal without a message; else the
  // refusal's message.
  return read.IsSuccess() || read.message.IsEmpty() ? read.warning : read.message;
}
