// Operations of the utility service whose topics are not built yet, grouped
// by the topic that will own them. Each is one call that logs "not built" once
// and answers the neutral value: empty, 0, false, failure (the failure code of
// operations that answer one, 1 for the script calls), "nobody holds it" for a
// check-out state. None of them throws. Building a topic moves its group into
// a service of the area that owns it, and QZUtils forwards there.
#include "CQZAssignmentDataTO.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "CQZRemarksTO.h"
#include "CQZTenantInfoTO.h"
#include "CQZWorkflowTO.h"
#include "PMPoint.h"
#include "QZNotBuilt.h"
#include "QZUtils.h"
#include "URI.h"

// --- Server address, regions and the log folder ---


// --- Login, tenant choice and password change ---


// --- Login start, single sign-on and one-time tokens ---


// --- Logout, session values and post-login work ---

int64 QZUtils::GetSessionTimestamp() { return qzmodel::NotBuilt("GetSessionTimestamp", 0); }

// --- Configuration refresh, system messages and server versions ---


// --- Job and profile queries ---


// --- Job queries and operations forwarded to the jobs model and controller ---


// --- Job creation, revisions and other job actions ---


// --- Server replies and error reporting ---


// --- Check-in validation, new assignments and checked-out jobs ---


// --- Remarks and job log requests ---


// --- Preference flags and web addresses ---


// --- Preferences, timers and user activity ---


// --- Permission and status-right queries ---


// --- File types of uploads ---


// --- Workspace job lists, counters and flags ---


// --- Broadcasts, model commands and panel refresh ---


// --- Forwarding to the UI and deferred broadcasts ---

void QZUtils::NotifyClearFilterPanel() { qzmodel::NotBuilt("NotifyClearFilterPanel"); }

// --- Panel and selection data ---


// --- Documents, tenants and weblinks ---


// --- Layouts and documents of jobs ---

void QZUtils::RefreshOpenDocs() { qzmodel::NotBuilt("RefreshOpenDocs"); }

// --- Placing jobs and placed links ---

bool16 QZUtils::HasPlacedJobs(const PMString& jobID) { return qzmodel::NotBuilt("HasPlacedJobs", kFalse); }

// --- InCopy stories and ICML jobs ---


