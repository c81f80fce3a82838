#pragma once
// Reading a request's outcome back from the server when its reply was lost
// or could not be read. Most lost replies come after the server has acted
// (a reply cut short), so one reading settles them. A gateway's time-out or
// the client's own is different: the server may be frozen or slow and apply
// the request later, so a reading that finds nothing done yet is repeated
// over a few seconds; what is still open after that is "not known yet" to
// the user, never a refusal.
#include <array>

#include "PMString.h"
#include "PMTypes.h"

namespace qzjobs {

// The waits between the readings after a time-out: four readings within
// seven seconds (on the host clock, so tests wait for nothing).
constexpr std::array<int64, 3> kReadBackDelaysMs{1000, 2000, 4000};

// Whether the failure (the error reply a failed exchange threw) may be a
// request the server has not applied yet but still may: a gateway that gave
// up on it (HTTP 502, 503, 504) or a request that timed out.
bool MayStillComeAbout(const PMString& failure);

// The server's own refusal: its reply envelope, readable, with its error
// code. Anything else that is not a success (an empty, cut or foreign body)
// says nothing of what the server did.
bool IsServerRefusal(const PMString& reply);

}  // namespace qzjobs
