#pragma once
// The tooltip of a job row: the job's name, who has it checked out, its
// working file and where it is placed, one line each, "--" for what is
// empty.
#include <functional>

#include "PMString.h"

class CQZJobTO;

namespace QZJobRowToolTip {
// `translate` gives a string key's text.
using Translate = std::function<PMString(const char* key)>;
PMString Build(const CQZJobTO& job, const Translate& translate);
}  // namespace QZJobRowToolTip
