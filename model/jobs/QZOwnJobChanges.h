#pragma once
// The jobs this user changed themselves (checked in, checked out, created,
// assigned, cancelled), each with the server's modification stamp its reply
// gave. A job the panels ask about as newly assigned is no news when the
// user's own change is its latest one: the user did it. A change by anyone
// after it carries a later stamp and is told as before.
//
// Kept per server and user, for the life of the process: a session on
// another server or as another user never sees these entries.
#include "CQZJobTO.h"
#include "K2Vector.h"

namespace QZOwnJobChanges {

// Records the jobs of a reply to this user's own action.
void Record(const K2Vector<CQZJobTO>& jobs);

// The jobs whose latest change is not this user's own, in their order.
K2Vector<CQZJobTO> WithoutOwnChanges(const K2Vector<CQZJobTO>& jobs);

}  // namespace QZOwnJobChanges
