#pragma once
// Why a job action cannot run on a job, from what a jobs model holds of it,
// in the words a greyed item's tip gives and a gesture that cannot run tells
// the person: who holds the job, else its status where that gives no right
// to the action. Empty where none of these is the cause, lest a reason be
// told that is not it (a folder is checked out in no status).
#include <functional>

#include "PMString.h"

class IQZJobsModel;
class IQZUtils;

// What the model holds of a job for the reasons: its status's name, who
// holds it checked out (empty: unknown, nobody), and the rights its status
// gives the user (unknown: given).
struct QZUIJobHold {
  PMString statusName;
  PMString holderName;
  bool heldByUser = false;
  bool canCheckOut = true;
  bool canEditMetadata = true;
  bool canAccessReadOnly = true;
  bool canDelete = true;
  bool canChangeProfile = true;
};

// The text of a string key.
using QZUITranslate = std::function<PMString(const char* key)>;

// The key's text with "^1" replaced by the value, shown as it is.
PMString QZUIWhyNotWords(const QZUITranslate& translate, const char* key, const PMString& value = PMString());
PMString QZUIWhyNotCheckOut(const QZUIJobHold& hold, const QZUITranslate& translate);
PMString QZUIWhyNotDelete(const QZUIJobHold& hold, const QZUITranslate& translate);
// Why a job that is checked out cannot be changed so: held by the user (the
// key `heldByYouKey` says what to check in before), or by another; empty
// where nobody holds it.
PMString QZUIWhyNotHeld(const QZUIJobHold& hold, const QZUITranslate& translate, const char* heldByYouKey);
// The job as the model holds it, its status's rights asked of the utilities.
QZUIJobHold QZUIHoldOf(IQZJobsModel* model, IQZUtils* utils, const PMString& jobID);
