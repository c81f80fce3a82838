// The model plug-in's string table (English). Registered when the host loads
// the plug-in, so code and tests that link the model's objects directly see the
// keys themselves.
#include "PMString.h"
#include "QZWrites.h"

// Gives the host the English words for the model's string keys, in three steps: the rows of
// kTable, one message added by itself, and three texts for each entry of the QZWrites table. Every
// pair goes through HostStrings::AddTranslation, key first and text second, and nothing is
// returned or checked. GetPlugIn calls this before it hands out the plug-in, and does so at each
// load, so the same pairs can be added more than once in one process. The function keeps no record
// of earlier calls and simply adds them all again.
void RegisterQuzaraModelStrings() {
  // Each row is a key and its text. Long texts are adjacent literals that the compiler joins, so
  // the space between two words must stand inside one of them. A comma lost between key and text
  // would join those too and leave the row's second pointer null, with no compile error. Words in
  // percent signs, such as %jobname%, are registered as they stand, and their spelling differs by
  // message: some use %job% instead. One may occur twice, as %revision% does in the text of
  // kQZMStaleCopyReplacedMsgKey, so filling it in has to reach both places. Some texts end in a
  // colon and a space, which is part of the text.
  static const char* const kTable[][2] = {
      {"0x1a4f00kCommunicatingErrorKey", "There was a problem communicating with the server."},
      {"0x1aac00kQZMJobListTooDeepErrorKey",
       "The job list from the server nests its jobs too deeply to be read, so it was not shown."},
      {"0x1a4f00kCouldNotConnectToServerErrorKey", "Could not connect to the server."},
      {"0x1a4f00kQZMServerNotFoundErrorKey", "The server could not be found. Check the server address and the network."},
      {"0x1a4f00kQZMCertificateNotTrustedErrorKey",
       "The server's certificate is not trusted, so no connection was made."},
      {"0x1a4f00kQZMServerTimedOutErrorKey", "The server stopped answering; the request timed out."},
      {"0x1a4f00kQZMConnectionCutErrorKey", "The connection to the server was cut off."},
      {"0x1aad00kQZMRedirectNotFollowedErrorKey",
       "The answer that came back sent the request on to another address instead of saying what the server did, "
       "so it was not sent again."},
      {"0x1aad00kQZMReplyTooLargeErrorKey",
       "The server sent far more than expected (more than the file's size or the largest reply taken), so the "
       "transfer was stopped and nothing of it was kept."},
      {"0x1a4f00kQZMRequestCancelledErrorKey",
       "You cancelled the request before the server answered; it may have been carried out all the same."},
      {"0x1aad00kQZMCheckOutForeignFileMsgKey",
       "The server's answer to the check-out named a file that is not the job's own, so nothing of it was "
       "downloaded and the check-out was given back. Try again, or ask your administrator if it happens again:"},
      {"0x1aad00kQZMDownloadDiskFullErrorKey",
       "The disk of the documents folder is nearly full, so the download was stopped and nothing of it was kept. "
       "Make room on it and check the job out again."},
      {"0x1aad00kQZMDownloadWithoutSizeTooLargeErrorKey",
       "The server gave no size for the file and sent more than the most taken for such a file (4 GB), so the "
       "download was stopped and nothing of it was kept."},
      {"0x1a4f00kQZMDownloadStalledMessageKey",
       "The transfers from the server took too long, so the download stopped. These jobs' files did not come and "
       "their check-outs were given back: "},
      {"0x1aad00kQZMProcessTookTooLongErrorKey",
       "The work with the server took too long in all, so it stopped here; nothing more was sent."},
            {"0x1a4f00kHTTPServerErrorKey", "The server reported an error. HTTP status "},
      {"0x1a4f00kQZMHTTPConflictErrorKey", "The job was changed by someone else."},
      {"0x1a4f00kQZMHTTPForbiddenErrorKey", "You are not allowed to do this."},
      {"0x1a4f00kDownloadingStringKey", "Downloading"},
      {"0x1a4f00kDownloadCompleteStringKey", "Download complete"},
      {"0x1a4f00kQZMFrameWithManagedContentErrorMsgKey", "A selected frame already shows a text job."},
      {"0x1a4f00kQZMFrameWithLinkedTextErrorMsgKey", "A selected frame shows linked text, which cannot be replaced."},
      {"0x1a4f00kQZMFrameWithUnManagedTextErrorMsgKey", "A selected frame holds text. Replace it with the job?"},
      {"0x1a4f00kQZMDroppedOnFrameWithUnManagedTextMsgKey",
       "The frame the job was dropped on holds text. Replace the text with the job?"},
      {"0x1a4f00kQZMMaxFilePathErrorMsgKey", "The path of a working file is too long to place it."},
      {"0x1a4f00kQZMExportToICMLMsgTitleKey", "Export to ICML"},
      {"0x1a4f00kQZMErrorOccurredDlgTitleKey", "An error occurred"},
      {"0x1a4f00kQZMProcessingDocumentMsgkey", "Processing document..."},
      {"0x1a4f00kWithdrawnSuffix", "_withdrawn"},
      {"0x1a4f00kQZMWithdrawFailedAlertMsgKey", "The document could not be withdrawn."},
      {"0x1a4f00kQZMOperationFailedKey", "Operation failed"},
      {"0x1a4f00kQZMJobCreationFailureMessageKey", "Jobs could not be created for these links: "},
      {"0x1a4f00kQZMStorySaveFailedMsgKey",
       "These stories could not be saved; they were left out of the check-in and keep their changes: "},
      {"0x1a4f00kQZMCannotUpdateMessageKey", "The job \"%jobname%\" is checked out by %username% and cannot be changed."},
      {"0x1a4f00kUploadingStringKey", "Uploading"},
      {"0x1a4f00kUploadCompleteStringKey", "Upload complete"},
      {"0x1a4f00kUploadFailedStringKey", "Upload failed"},
      {"0x1a4f00kQZMUploadNotStartedMsgKey", "The upload could not be started; nothing was sent to the server."},
      {"0x1a4f00kQZMCreateJobStepsFailedMsgKey", "The job \"%jobname%\" was created, but these steps failed:"},
      {"0x1a4f00kQZMCreateJobFileRefusedMsgKey",
       "The job \"%jobname%\" was created, but the server did not take its file, so the job has none yet. Your "
       "file is kept as it is: add it to the job as a new revision. The server's reason:"},
      {"0x1a4f00kQZMCreateJobFileRefusedNoReasonKey", "The server gave no reason."},
      {"0x1a4f00kQZMAssignStepKey", "assigning the job and adding the note"},
      {"0x1a4f00kQZMCMDFilesStepKey", "uploading the files of the custom metadata"},
      {"0x1a4f00kQZMCheckInStepKey", "checking the job in"},
      {"0x1a4f00kQZMDownloadServerGoneMessageKey",
       "The check-out stopped because the server could not be reached any more. These jobs are still checked out to "
       "you with no file: their files did not come and your own copies were left as they were. When the server is "
       "back, check them out again, or release each with Cancel Check-Out from its row's menu: "},
      {"0x1a4f00kQZMDownloadFailedCheckOutCancelledMessageKey",
       "The files of these jobs could not be downloaded; their check-outs were cancelled: "},
      {"0x1a4f00kQZMDownloadFailedStillCheckedOutMessageKey",
       "The files of these jobs could not be downloaded, and the check-outs could not be given back: they are still "
       "checked out to you with no file. To release one, choose Cancel Check-Out from its row's menu: "},
      {"0x1aad00kQZMJobIDNotNumericMsgKey",
       "These jobs were not checked out: the server gives them IDs that are not numbers, and a job with such an ID "
       "could not be checked in again:"},
      {"0x1aad00kQZMStaleCopyReplacedMsgKey",
       "\"%job%\": the copy on this computer was older than revision %revision%, which the server holds for you. "
       "Revision %revision% was downloaded in its place; the old copy, with any changes it held, was kept as "
       "\"%kept%\"."},
      {"0x1aad00kQZMEditedCopyKeptMsgKey",
       "\"%job%\": the copy on this computer holds changes that were never checked in, made on revision %made%. "
       "They are kept in \"%kept%\". The server now holds revision %revision%, which was downloaded in its place."},
      {"0x1aad00kQZMEditedCopyOfUnknownRevisionKeptMsgKey",
       "\"%job%\": the copy on this computer holds changes that were never checked in. They are kept in "
       "\"%kept%\". The server now holds revision %revision%, which was downloaded in its place."},
      {"0x1aad00kQZMEditedCopyNotCheckedInMsgKey",
       "\"%job%\" was not checked in: the copy on this computer holds changes that were never checked in, made on "
       "revision %made%, and the server now holds revision %revision%; checking the copy in would undo the revisions "
       "in between. Open the job to download revision %revision%: the changed copy is then kept aside, with all its "
       "changes."},
      {"0x1aad00kQZMStaleCopyNotCheckedInMsgKey",
       "\"%job%\" was not checked in: the copy on this computer is older than revision %revision%, which the server "
       "holds for you, and checking it in would undo the revisions in between. Open the job to download revision "
       "%revision%; the old copy is kept aside."},
      {"0x1aad00kQZMUploadReplyUnreadableMsgKey", "The server's answer could not be read."},
      {"0x1aad00kQZMCheckOutReplyUnreadableMsgKey",
       "The server's answer to the check-out could not be read. Refresh the job list to see which jobs are checked "
       "out to you."},
      {"0x1a4f00kQZMWorkingFileNotOpenedMsgKey",
       "\"%job%\" was not checked out: no application here opens its working file \"%file%\". Its check-out was "
       "cancelled, so the job is free again."},
      {"0x1a4f00kQZMWorkingFileNotReadMsgKey",
       "\"%job%\" was not checked out: its working file \"%file%\" could not be read (it may be damaged or cut "
       "short). Its check-out was cancelled, so the job is free again."},
      {"0x1a4f00kQZMCreateJobNotKnownMsgKey",
       "The server's answer to the creation of \"%job%\" was lost, and the jobs it now holds that may be the one "
       "made cannot be told apart, so none of them was changed and no other was made. Check these jobs in the job "
       "list:"},
      {"0x1a4f00kQZMCreateJobReplyNamedOtherJobMsgKey",
       "The server's reply to the creation of \"%job%\" named job %id%, \"%name%\", which this creation did not "
       "make, so it was not taken and nothing was uploaded to it. The server holds no new job \"%job%\" where it "
       "was to go: create it again if you still need it."},
      {"0x1a4f00kQZMCreatedJobHeldLineKey", "Job %id%, \"%name%\": checked out to you, without a file"},
      {"0x1a4f00kQZMCreatedJobHeldWithFileLineKey", "Job %id%, \"%name%\": checked out to you, with its file"},
      {"0x1a4f00kQZMCreatedJobFreeLineKey", "Job %id%, \"%name%\": not checked out, without a file"},
      {"0x1a4f00kQZMCreatedJobFreeWithFileLineKey", "Job %id%, \"%name%\": not checked out, with its file"},
      {"0x1a4f00kQZMCheckOutNotKnownYetMsgKey",
       "The server did not answer in time, so whether these jobs were checked out to you is not known yet. "
       "Refresh the job list in a moment to see:"},
      {"0x1aad00kQZMCheckOutGatewayNotKnownYetMsgKey",
       "A gateway in front of the server answered with an error in place of the server, so whether these jobs "
       "were checked out to you is not known yet. Refresh the job list in a moment to see:"},
      {"0x1aad00kQZMSavedCopyKeptMsgKey", "Your copy was kept here as the new job's working file:"},
      {"0x1aad00kQZMUnsentCopyNotChosenMsgKey",
       "\"%job%\" was not checked in. The server holds no file of the job yet, and its folder here holds several "
       "files, so which one is your working file is not known:"},
      {"0x1aad00kQZMChooseUnsentCopyMsgKey",
       "Open the one to check in, or move the others out of the job's folder, and check the job in again. Nothing "
       "was sent: the job stays checked out to you, and its files are kept. The job's folder:"},
      {"0x1aad00kQZMSavedCopyGoesWithCheckInMsgKey",
       "It goes to the server with the job's next check-in; nothing is lost. The job stays checked out to you."},
      {"0x1aad00kQZMRevisionSavedNotCheckedInMsgKey",
       "The server's answer to the upload of this layout was lost, but the server holds your file now: it was "
       "saved as the job's new revision. The job was not checked in: it stays checked out to you and your file "
       "is kept. Check it in again to finish. The layout:"},
      {"0x1a4f00kQZMCheckInFailedJobsMsgKey",
       "These jobs were not checked in; they stay checked out to you and their files are kept:"},
      {"0x1a4f00kQZMCannotCheckInDeletedJobsMsgKey", "These jobs were deleted on the server and cannot be checked in:"},
      {"0x1a4f00kQZMSaveRevisionStepKey", "saving the job's revision"},
      {"0x1a4f00kQZMFileUploadFailedMsgKey", "The file of the job \"%jobname%\" could not be uploaded."},
      {"0x1a4f00kQZMUpdateDocNotClosedMsgKey",
       "The layout of the job \"%jobname%\" did not close in time; its file was not uploaded."},
      {"0x1a4f00kQZMExportToICMLFailedMsgKey", "The story of the job \"%jobname%\" could not be exported to ICML."},
      {"0x1a4f00kQZMZeroFileSizeMsgKey", "The working file of the job \"%jobname%\" is empty (0 bytes)."},
      {"0x1a4f00kCheckinAbortedMsgKey", "The check-in stopped; these jobs were not checked in:"},
      {"0x1a4f00kQZMJobNotCheckedOutAlertMsgKey", "The job \"%jobname%\" is no longer checked out to you."},
      {"0x1a4f00kQZMCheckInRefusedAlertMsgKey",
       "The job \"%jobname%\" was not checked in; it is still checked out to you. The server said:"},
      {"0x1a4f00kQZMPlacedICMLJobsCheckinMessageKey", "These stories placed in it are checked in: "},
      {"0x1a4f00kQZMUpdatePlacementPromptMsgKey",
       "The layout holds stories that are not jobs of it yet. Update its placements, then check the story out."},
      {"0x1a4f00kQZMICMLCheckoutConflictMsgTitle", "Story check-out changed"},
      {"0x1a4f00kQZMICMLCheckoutConflictMsgKey",
       "A story of this layout is checked out differently on the server; your copy was kept in the saved jobs folder."},
      {"0x1a4f00kQZMDeletedJobMsgKey", "The job was deleted."},
      {"0x1aa100kQZUITimeRemainingStringKey", "Time remaining"},
      {"0x1aa100kQZUITransferSpeedStringKey", "Speed"},
      {"0x1a4f00kQZMNoneStringKey", "None"},
      {"0x1a4f00kQZMultipleValuesKey", "Multiple values"},
      {"0x1a4f00kQZMColumnHeaderNameKey", "Name"},
      {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", "Checked out"},
      {"0x1a4f00kQZMColumnHeaderProfileKey", "Profile"},
      {"0x1a4f00kQZMColumnHeaderStatusKey", "Status"},
      {"0x1a4f00kQZMColumnHeaderAssigneeKey", "Assignee"},
      {"0x1a4f00kQZMColumnHeaderCheckedOutByKey", "Checked out by"},
      {"0x1a4f00kQZMColumnHeaderWorkingFileKey", "Working file"},
      {"0x1a4f00kQZMColumnHeaderFileSizeKey", "File size"},
      {"0x1a4f00kQZMColumnHeaderMediaTypeKey", "Media type"},
      {"0x1a4f00kQZMColumnHeaderPlacementStatusKey", "Placement"},
      {"0x1a4f00kQZMColumnHeaderNotesKey", "Notes"},
      {"0x1a4f00kQZMColumnHeaderLinkedKey", "Linked"},
      {"0x1a4f00kQZMColumnHeaderPlacedInJobKey", "Placed in"},
      {"0x1a4f00kQZMColumnHeaderPlacedInThisJobKey", "Placed in this job"},
      {"0x1a4f00kQZClearFilterKey", "No filter"},
      {"0x1a4f00kQZMyJobsFilterKey", "My Jobs"},
      {"0x1a4f00kQZAllJobsFilterKey", "All Jobs"},
      {"0x1a4f00kQZMContainerOnlyAssetNameKey", "Container"},
      {"0x1a4f00kQZMUnplacedJobKey", "Not placed"},
      {"0x1a4f00kQZMUnplacedPromiseKey", "Not placed (no file)"},
      {"0x1a4f00kQZMPlacedJobInActiveLayoutKey", "Placed in this layout"},
      {"0x1a4f00kQZMPlacedJobInSingleLayoutKey", "Placed in another layout"},
      {"0x1a4f00kQZMPlacedJobInMultipleLayoutsKey", "Placed in several layouts"},
      {"0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey", "Placed in this and other layouts"},
      {"0x1a4f00kQZMPlacedPromiseInActiveLayoutKey", "Placed in this layout (no file)"},
      {"0x1a4f00kQZMPlacedPromiseInSingleLayoutKey", "Placed in another layout (no file)"},
      {"0x1a4f00kQZMPlacedPromiseInMultipleLayoutsKey", "Placed in several layouts (no file)"},
      {"0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey", "Placed in this and other layouts (no file)"},
      {"0x1a4f00kQZMSundayStringKey", "Sunday"},
      {"0x1a4f00kQZMMondayStringKey", "Monday"},
      {"0x1a4f00kQZMTuesdayStringKey", "Tuesday"},
      {"0x1a4f00kQZMWednesdayStringKey", "Wednesday"},
      {"0x1a4f00kQZMThursdayStringKey", "Thursday"},
      {"0x1a4f00kQZMFridayStringKey", "Friday"},
      {"0x1a4f00kQZMSaturdayStringKey", "Saturday"},
      {"0x1a4f00kQZMJanuaryStringKey", "January"},
      {"0x1a4f00kQZMFebruaryStringKey", "February"},
      {"0x1a4f00kQZMMarchStringKey", "March"},
      {"0x1a4f00kQZMAprilStringKey", "April"},
      {"0x1a4f00kQZMMayStringKey", "May"},
      {"0x1a4f00kQZMJuneStringKey", "June"},
      {"0x1a4f00kQZMJulyStringKey", "July"},
      {"0x1a4f00kQZMAugustStringKey", "August"},
      {"0x1a4f00kQZMSeptemberStringKey", "September"},
      {"0x1a4f00kQZMOctoberStringKey", "October"},
      {"0x1a4f00kQZMNovemberStringKey", "November"},
      {"0x1a4f00kQZMDecemberStringKey", "December"},
      // Messages and titles the model shows that had no words of their own:
      // the user read the key.
      {"0x1a4f00kQZMDownloadFailureMessageKey", "The files of these jobs could not be downloaded: "},
      {"0x1a4f00kQZMDownloadRefusedMessageKey", "The server did not hand out the file of "},
      {"0x1a4f00kCancelCheckoutJobsErrorMsgKey", "The check-out of these jobs could not be cancelled:"},
      {"0x1a4f00kGeneratingPreviewKey", "Generating previews"},
      {"0x1a4f00kGeneratingPreviewForPageKey", "Generating the preview of page "},
      {"0x1a4f00kPreviewGenerationCompleteKey", "Previews generated"},
      {"0x1a4f00kQZMCancelledCheckoutMsgKey", "The layout is not checked out to you any more, so it was not opened."},
      {"0x1a4f00kQZMJobDeletedMsgKey", "The job has been deleted on the server."},
      {"0x1a4f00kQZMMultipleJobDeletedMsgKey", "These jobs have been deleted on the server."},
      {"0x1a4f00kQZMCannotUpdateDeletedJobsMsgKey", "These jobs were deleted on the server and cannot be updated:"},
      {"0x1a4f00kQZMJobsAlreadyDeletedMsgKey", "The selected jobs have already been deleted."},
      {"0x1a4f00kQZMJobsDuplicatedMessageKey", "These jobs were duplicated:"},
      {"0x1a4f00kQZMJobHasNoAssetsKey", "No file"},
      {"0x1a4f00kQZMDocTenantMismatchTitleKey", "Document of another tenant"},
      {"0x1a4f00kQZMDocTenantMismatchMessageKey",
       "The document \"%DocumentName%\" belongs to another tenant than the one you are logged in to "
       "(%CurrentTenantName%). It is saved and closed. Keep your work as a new job of the tenant you are logged in "
       "to?"},
      {"0x1a4f00kQZMDocTenantMismatchInCopyMessageKey",
       "The document \"%DocumentName%\" belongs to another tenant than the one you are logged in to "
       "(%CurrentTenantName%). It is saved and closed; log in to its tenant to work on it."},
      {"0x1a4f00kQZMInAccesiblePlacedJobsAlertKey",
       "This layout places jobs in a workflow status you may not access. They are not brought up to date."},
      {"0x1a4f00kQZMToolBoxErrorMsgKey", "Toolbox"},
      {"0x1a4f00kQZMNonIDJobErrorMsgKey", "The toolbox works on layout jobs only."},
      {"0x1a4f00kQZMPlaceFailedDlgTitleKey", "Place failed"},
      {"0x1a4f00kQZMRelinkFailureTitleKey", "Links not matched"},
      {"0x1a4f00kQZMRelinkFailureMsgKey", "These linked files could not be matched to their jobs:"},
      {"0x1a4f00kQZMRelinkFailureConfirmationMsgKey",
       "Cut these links loose from their jobs? They stay in the layout as plain links."},
      {"0x1a4f00kQZMRenameConflictTitleKey", "Rename"},
      {"0x1a4f00kQZMRenameConflictErrorMsgkey",
       "These jobs are checked out, so their working files were not renamed:"},
      {"0x1a4f00kQZMRenameConflictPlacedJobErrorMsgkey",
       "These layouts hold stories that are checked out, so their working files were not renamed:"},
      // How outcomes are told when the server's answer was lost and nothing could be read back.
  };
  // Goes through the rows in the order written and takes its length from the array, so a new row
  // needs no count changed. For the first row entry[0] is "0x1a4f00kCommunicatingErrorKey" and
  // entry[1] is "There was a problem communicating with the server." Nothing here looks for a key
  // that occurs twice: both rows would be passed on, the later one second. The table is static and
  // its texts are literals, so the pointers handed over stay good after this function returns.
  for (const auto& entry : kTable) HostStrings::AddTranslation(entry[0], entry[1]);
  // Added by a call of its own, with the same effect as a row of kTable would have. %address% is
  // passed on unfilled, so whoever shows the message has to put the new address in its place; a
  // translation of the text must keep that word exactly.
  HostStrings::AddTranslation("0x1aae00kQZMServerMovedMsgKey",
                              "The server answered from a new address, %address%, which is used from now on.");
  // The words of every write, declared with it.
  for (size_t i = 0; i < QZWrites::TableSize(); ++i) {
    // Bound by reference, so the entry is read where the QZWrites table holds it. The index stays
    // below TableSize(), which therefore has to match the number of entries Table() points to: too
    // large a size would read past the end, and too small a one would leave the last writes
    // without words. With a size of 0 the loop adds nothing. A write added to that table gets its
    // words here without any change to this function.
    const QZWrites::WriteSpec& spec = QZWrites::Table()[i];
    // The first of three pairs for each write, one per outcome, so a table of 4 writes leads to 12
    // calls. Key and text must come from the same outcome: a key paired with another outcome's
    // text would tell the user that a write was made when it was not, and no check here would
    // notice.
    HostStrings::AddTranslation(spec.madeKey, spec.madeText);
    // The outcome in which the write was not made has a key of its own, so that it can be told
    // apart from the one below, where that is not certain. The key and text are fields of the same
    // spec, which keeps the wording beside the write it describes and out of kTable.
    HostStrings::AddTranslation(spec.notMadeKey, spec.notMadeText);
    // The third outcome is neither success nor failure: whether the write took effect is not
    // known. Its text should claim neither, since a user told that nothing happened might do the
    // work a second time. All three pairs are added for every entry without a condition, so a new
    // write needs all six fields filled in; an empty one would be passed on as it is.
    HostStrings::AddTranslation(spec.notKnownKey, spec.notKnownText);
  }
}
