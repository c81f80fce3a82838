#pragma once
// The model plug-in's scripting vocabulary: method, parameter, property,
// enumerator and object-type IDs, the interface IDs of the proxies' identity
// data, and the script error codes.
#include "QZMID.h"
#include "ScriptData.h"

namespace qzscript {

constexpr ScriptID ID(const char (&s)[5]) { return MakeScriptID(s); }

// Object types of the proxies.
constexpr ScriptID kJobObject = ID("qzFa");
constexpr ScriptID kScheduleObject = ID("qzFk");
constexpr ScriptID kProfileObject = ID("qzEr");

// Identity data of the proxies.
constexpr PMIID IID_JOBIDDATA = IID_IQZMBROADCASTSECONDTEXT;  // the model's job-ID string data
constexpr PMIID IID_EXECUTIONIDDATA{0x1A4F47};
constexpr PMIID IID_PROFILEIDDATA{0x1A4F29};
constexpr PMIID IID_PROFILENAMEDATA{0x1A4F2A};

// Script error codes.
enum : ErrorCode {
  kNotLoggedInError = 0x1A4F00,
  kPathNotFoundError = 0x1A4F01,
  kPathDoesNotAllowChildError = 0x1A4F02,
  kFileNotFoundError = 0x1A4F04,
  kNoSuchProfileError = 0x1A4F05,
  kTenantOutOfStorageError = 0x1A4F06,
  kJobDoesNotAllowChildJobsError = 0x1A4F07,
  kCustomMetaDataFieldError = 0x1A4F08,
  kJobCannotBeCheckedOutError = kQZMJobCannotBeCheckedOutError,
  kJobNotExportableError = kQZMJobNotExportableError,
  kNonQuzaraDocumentError = 0x1A4F0B,
  kStoryNotInQuzaraDocumentError = 0x1A4F0C,
  kJobIsContainerOnlyError = 0x1A4F0D,
  kTargetJobAlreadyExistsError = 0x1A4F0E,
  kRevisionFileNotFoundError = 0x1A4F0F,
  kTargetPathNotFoundError = 0x1A4F10,
  kFolderNotFoundError = 0x1A4F11,
  kTargetFolderIsEmptyError = 0x1A4F12,
  kProfileDoesNotAllowAssetsError = 0x1A4F16,
  kProfileNotAllowedInJobsHierarchyError = 0x1A4F17,
  kLostConnectionError = 0x1A4F18,
  kRunOutOfDiskError = 0x1A4F19,
  kCommunicatingError = 0x1A4F1A,
  kCustomMetaDataValueError = 0x1A4F1B,
  kCreateJobLinkError = kQZMCreateJobLinkError,
  kRecordedScriptError = 0x1A4F1F,
  kDocumentHasNoJobError = 0x1A4F21,
  kItemHasNoJobError = 0x1A4F22,
  kNoParentJobError = 0x1A4F23,
  kFilterError = 0x1A4F24,
  kScheduledScriptNotFoundError = 0x1A4F26,
  kLoginFailedError = 0x1A4F27,
  kLogoutFailedError = 0x1A4F28,
  kJobOperationFailedError = 0x1A4F29,
  kWriteToLogError = 0x1A4F2A,
  kJobNotCheckedOutError = 0x1A4F2B,
  kInvalidStatusTransitionError = 0x1A4F2C,
  kInvalidAssigneeError = 0x1A4F2D,
  kCheckInFileNotFoundError = 0x1A4F2E,
  kJobDoesNotAcceptFilesError = 0x1A4F2F,
  kInvalidMediaTypesError = 0x1A4F30,
  kInvalidFlaggedAssigneeError = 0x1A4F31,
  kAssigneeUserNotFoundError = 0x1A4F32,
  kAssigneeGroupNotFoundError = 0x1A4F33,
  kSetProfileError = 0x1A4F34,
  kToolboxNoDocumentError = 0x1A4F35,
  kReadOnlyPropertyError = 0x1A4F36,
  kServerCode9996Error = 0x1A4F37,
  kServerCode9995Error = 0x1A4F38,
  kServerCode9994Error = 0x1A4F39,
  // Not a server's: a scheduled interval the timer cannot hold.
  kInvalidIntervalError = 0x1A4F3A,
  // SetProfile refused by the server: the job keeps its profile.
  kProfileNotChangedError = 0x1A4F3B,
};

}  // namespace qzscript
