#pragma once
// The route that links one job to another (a placement of a job in a
// layout), on the server's job store:
//
// POST kAddLinkPath with "jobIdentifier" (the layout), "linkToIdentifier"
//      (the placed job), "linkKind" (a number) and "clientData" (the
//      client's "key:value" entries, one of them "linktoid"): the layout
//      takes a link (StoredLink) with the client data's link-to ID, a server
//      link ID "SL-" + layout ID + "-" + n, the placed job's name and its
//      current file; the reply lists the layout with its links. A layout the
//      store does not hold is answered with success and an empty result list
//      (nothing is kept). Refused: a missing ID or a "linkKind" that is no
//      number (400), a placed job the store does not hold (404).
#include "NoteRoutes.h"

namespace qzserver {

class StandInServer;

void InstallJobLinkRoutes(StandInServer& server);

}  // namespace qzserver
