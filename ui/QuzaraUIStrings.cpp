// The UI plug-in's string table (English). Registered when the host loads the
// plug-in; tests that link the UI's objects directly register it themselves.
#include "PMString.h"

// Hands the host a fixed list of key and text pairs, one call for each pair, so that code
// elsewhere can ask for a text by its key. The function takes nothing, returns nothing and keeps
// no record of having run: a second call adds the same pairs again. A key that differs from the
// one the caller asks with, even by a letter's case, is a different key.
void RegisterQuzaraUIStrings() {
  // The keys are matched as whole strings, prefix included, so a row is changed together with the
  // code that asks for it. Words between percent signs, such as %jobname%, are registered as they
  // stand; nothing here fills them in, so a rewording has to keep them.
  static const char* const kTable[][2] = {
      {"0x1aa100kQZUIValidationErrorTitleKey", "Invalid name"},
      {"0x1aa100kQZUIJobNameValidationErrorMsg", "A job name cannot contain \"/\"."},
      {"0x1aa100kQuzaraSystemMessageTitle", "System messages"},
      {"0x1aa100kQZUIOpenReadOnlyAlertTitleKey", "Open \"%jobname%\" read-only"},
      {"0x1aa100kQZUIOpenReadOnlyAlertMsgKey",
       "The job is opened as a read-only copy. Changes to it cannot be checked in."},
      {"0x1aa100kQZUIOpenReadOnlyVersionAlertTitleKey", "Open a version of \"%jobname%\" read-only"},
      {"0x1a4f00kQZUIOpenReadOnlyPrevVersionAlertMsgKey",
       "The version is opened as a read-only copy. Changes to it cannot be checked in."},
      {"0x1aa100kQZUICannotAttachReadOnlyFileMsgKey", "The file \"%filename%\" is read-only and cannot be attached."},
      {"0x1aa100kUnassignedUserKey", "Unassigned"},
      {"0x1aa100kQZUIPeriodAM_Key", "AM"},
      {"0x1aa100kQZUIPeriodPM_Key", "PM"},
      {"0x1aa100kQZUIDeleteJobDialogTitleKey", "Delete jobs"},
      {"0x1aa100kQZUIUpdatePlacementPromptTitleKey", "Update placements"},
      {"0x1aa100kQZUIWarningStringKey", "Warning"},
      {"0x1aa100kQZUIMessageDialogTitleKey", "Quzara"},
      {"0x1aa100kQZUIOKButtonKey", "OK"},
      {"0x1aa100kQZUICancelButtonKey", "Cancel"},
      {"0x1aa100kQZUIDoNotShowAgainKey", "Do not show this again"},
      {"0x1aa100kQZUIOutputPlacementWarningMsgKey",
       "Placed jobs are output as the server holds them; changes not checked in are not part of the output."},
      {"0x1aa100kQZUIUpgradeRequiredTitleKey", "Plug-in update required"},
      {"0x1aa100kQZUIUpgradeRequiredMsgKey", "This version of the plug-in no longer works with the server."},
      {"0x1aa100kQZUIUpgradeRecommendedTitleKey", "Plug-in update available"},
      {"0x1aa100kQZUIUpgradeRecommendedMsgKey", "A newer version of the plug-in is available."},
      {"0x1aa100kQZUIInstalledVersionKey", "Installed version:"},
      {"0x1aa100kQZUIRequiredVersionKey", "Version needed:"},
      // --- the jobs panels ---
      {"0x1aa100kQZUIMenuStringKey", "Quzara"},
      {"0x1aa100kQZUIFilterMenuStringKey", "Panels"},
      {"0x1aa100kFilterMenuKey", "Filter"},
      {"0x1aa100kQZUINoneStringKey", "None"},
      {"0x1aa100kQuzaraPanelNamekey", "Quzara: "},
      {"0x1aa100kRemarksPanelTitleKey", "Remarks"},
      {"0x1aa100kQuzaraActionArea", "Quzara"},
      {"0x1a4f00kDocumentMenuPrefixKey", "Active document: "},
  };
  // Column 0 is the key and column 1 the text: the first row registers "Invalid name" under its
  // ValidationErrorTitle key. A new row needs no other change, since the loop takes its length
  // from the table.
  for (const auto& entry : kTable) HostStrings::AddTranslation(entry[0], entry[1]);
}
