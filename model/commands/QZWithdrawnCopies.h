#pragma once
// The name of a job document's withdrawn copy: the withdrawn suffix before
// the extension of the working file's name ("Job.indd" becomes
// "Job_withdrawn.indd"), then "-1", "-2" and so on before that extension
// while a file of that name exists. Folders in the path are never touched.
#include <functional>

#include "PMString.h"

namespace QZWithdrawnCopies {

PMString WithdrawnPath(const PMString& workPath, const PMString& suffix,
                       const std::function<bool(const PMString&)>& exists);

}  // namespace QZWithdrawnCopies
