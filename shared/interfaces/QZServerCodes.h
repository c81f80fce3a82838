#pragma once
// The error codes an error reply carries (its errCode), each with one name:
// the server's own, and those the model records in the same place for what
// it found itself (a job deleted, a disk full). Code tells an error by the
// name here, never by the number; a second definition of one of these
// numbers elsewhere is a slip scripts/check-ids reports, and a second
// enumerator of one name does not compile.
#include "PMTypes.h"

enum class QZServerCode : int32 {
  kUnreachable = 100,             // the server could not be reached; the session is over
  kSessionExpired = 412,          // the session has expired: renew it and repeat
  kPathNotFound = 1001,           // no job at that path
  kRevisionFileNotFound = 2028,   // the revision's file is not on the server
  kLoginNotValid = 3004,          // the tenant list refused the login: start again at the user name
  kAccessRefused = 3012,          // refused access (inside a 403 reply): log out, start again
  kAccessNotAllowed = 4002,       // the other refused access a 403 reply names
  kTenantOutOfStorage = 5002,     // the tenant has no storage left
  kTargetJobAlreadyExists = 5006, // a job of that name is there already
  kJobAlreadyDeleted = 5007,      // the job has been deleted
  kFileRefused = 5013,            // the server cannot take the uploaded file
  kJobAcceptsNoFiles = 9994,      // recorded by the model: a placed job that accepts no files
  kNoSuchLayer = 9995,            // recorded by the model: a layer name that names no layer
  kJobDeleted = 9996,             // recorded by the model: the job to place is deleted
  kOutOfDisk = 9997,              // the disk of the job's file or a download ran (nearly) full
  kLostConnection = 9998,         // the connection was lost during a download
  kJobIsContainerOnly = 9999,     // recorded by the model: the job holds jobs, not a file
};

constexpr int32 CodeOf(QZServerCode code) { return static_cast<int32>(code); }
constexpr bool operator==(int32 code, QZServerCode named) { return code == CodeOf(named); }
constexpr bool operator==(QZServerCode named, int32 code) { return code == CodeOf(named); }
constexpr bool operator!=(int32 code, QZServerCode named) { return code != CodeOf(named); }
constexpr bool operator!=(QZServerCode named, int32 code) { return code != CodeOf(named); }
