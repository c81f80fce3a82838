#pragma once
// The rule a new password must meet before it is sent: at least 5
// characters, with an upper-case letter, a lower-case letter, a digit and a
// punctuation character somewhere in it.
#include "PMString.h"

bool QZUIMeetsPasswordRule(const PMString& password);
