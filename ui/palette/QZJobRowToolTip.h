#pragma once
// The tooltip of a job row: the job's name, who has it checked out, its
// working file and where it is placed, one line each, "--" for what is
// empty.
#include <functional>

#include "PMString.h"

class CQZJobTO;

namespace QZJobRowToolTip {

// What the tooltip shows of a job.
struct JobValues {
  PMString name;
  PMString checkedOutBy;
  bool canShowWorkFile = true;
  PMString fileName;
  bool containerOnly = false;
  PMString placementState;  // a string key
  PMString placedIn;        // the layouts it is placed in
  PMString placesHere;      // the jobs placed in it
  bool placesJobs = false;  // an InDesign working file or a Vornith profile
};
JobValues ValuesOf(const CQZJobTO& job);

// `translate` gives a string key's text.
using Translate = std::function<PMString(const char* key)>;
PMString Build(const JobValues& job, const Translate& translate);

}  // namespace QZJobRowToolTip
