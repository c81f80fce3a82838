/*
 * Turns a job's state into one translated sentence saying what blocks an action, or into an empty
 * string. QZUIHoldOf first copies names and rights from the model and utilities into a
 * QZUIJobHold. The reason functions read only that copy, so it must be taken anew once the job
 * changes. The first cause that applies wins, and QZUIWhyNotWords builds its text.
 */
#include "QZUIWhyNot.h"

#include <string>

#include "IQZJobsModel.h"
#include "IQZUtils.h"

PMString QZUIWhyNotWords(const QZUITranslate& translate, const char* key, const PMString& value) {
  std::string text = translate(key).GetUTF8String();
  const auto at = text.find("^1");
  // Only the first "^1" is replaced: "Held by ^1" with "editor" gives "Held by editor". Text
  // without the mark stays whole and the value is dropped.
  if (at != std::string::npos) text.replace(at, 2, value.GetUTF8String());
  return PMString::Verbatim(text.c_str());
}

PMString QZUIWhyNotCheckOut(const QZUIJobHold& hold, const QZUITranslate& translate) {
  // Tested before the holder's name, which may be filled in for the user's own hold too and would
  // then report them as somebody else.
  if (hold.heldByUser) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotHeldByYouKey");
  if (!hold.holderName.IsEmpty()) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotHeldByKey", hold.holderName);
  if (!hold.canCheckOut) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotCheckOutKey", hold.statusName);
  return PMString();
}

PMString QZUIWhyNotDelete(const QZUIJobHold& hold, const QZUITranslate& translate) {
  if (hold.heldByUser) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotDeleteHeldByYouKey");
  if (!hold.holderName.IsEmpty()) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotHeldByKey", hold.holderName);
  if (!hold.canDelete) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotDeleteKey", hold.statusName);
  return PMString();
}

PMString QZUIWhyNotHeld(const QZUIJobHold& hold, const QZUITranslate& translate, const char* heldByYouKey) {
  if (hold.heldByUser) return QZUIWhyNotWords(translate, heldByYouKey);
  if (!hold.holderName.IsEmpty()) return QZUIWhyNotWords(translate, "0x1aa100kQZUIWhyNotHeldByKey", hold.holderName);
  return PMString();
}

QZUIJobHold QZUIHoldOf(IQZJobsModel* model, IQZUtils* utils, const PMString& jobID) {
  QZUIJobHold hold;
  if (!model) return hold;
  hold.statusName = model->GetStatusName(jobID);
  hold.holderName = model->GetCheckedOutByUserName(jobID);
  hold.heldByUser = model->IsJobCheckedOutByCurrentUser(jobID) != kFalse;
  const PMString status = model->GetStatusTORefID(jobID);
  // Without utilities or a status the rights keep their default of true, so no status reason is
  // given.
  if (utils && !status.IsEmpty()) {
    hold.canCheckOut = utils->CanCheckOutInStatus(status) != kFalse;
    hold.canEditMetadata = utils->CanEditMetadata(status) != kFalse;
    hold.canAccessReadOnly = utils->CanAccessReadOnly(status) != kFalse;
    hold.canDelete = utils->CanMarkForDeletion(status) != kFalse;
    hold.canChangeProfile = utils->CanChangeProfile(status) != kFalse;
  }
  return hold;
}
