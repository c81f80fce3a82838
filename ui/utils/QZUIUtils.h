#pragma once
// The UI's static helpers: logging into the model's log, texts, lists and
// dates, messages and dialogs, the do-not-show-again flags and the desktop's
// openers. No state: every operation asks the host or the model afresh.
#include <exception>
#include <functional>
#include <string>

#include "CQZJobTO.h"
#include "IActionManager.h"
#include "CQZWorkflowTO.h"
#include "IDFile.h"
#include "IPlaceGun.h"
#include "UIDRef.h"
#include "IDialog.h"
#include "IInterfaceFonts.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "PMRect.h"
#include "UIDRef.h"
#include "WidgetIDs.h"

class IControlView;
class IActionManager;
class IMenuManager;
class IQZToolboxMenuData;
class IGraphicsPort;
class CQZRemarksTO;
class CQZJobTO;
class IQZJobsModel;

class QZUIUtils {
 public:
  QZUIUtils() = default;
  ~QZUIUtils() = default;

  // --- the log (QZUIUtilsLog.cpp) ---
  // Each writes one entry into the model's log through IQZUtils; nothing when
  // the utilities boss has no IQZUtils (the model plug-in is not loaded).
  static void LogInfo(PMString className, PMString methodName, PMString message);
  // An INFO entry too: "log" is the model's other name for INFO.
  static void Log(PMString className, PMString methodName, PMString message);
  static void LogDebug(PMString className, PMString methodName, PMString message);
  static void LogError(PMString className, PMString methodName, PMString message);

  // --- texts and lists (QZUIUtilsText.cpp) ---
  // The value, trimmed, equals an item of the comma list, each trimmed.
  static bool16 IsFound(PMString value, PMString commaList);
  static bool16 IsStringFound(PMString value, K2Vector<PMString> list);
  static PMString BuildStringFromArray(K2Vector<PMString> list, PMString separator);
  // Empty items dropped; each kept item loses its leading white space only.
  static K2Vector<PMString> BuildArrayFromString(PMString text, PMString separator);
  // The first occurrence only.
  static PMString TextReplace(PMString text, PMString find, PMString replacement);
  static bool16 IsValidString(PMString text);
  // Overlapping matches count; an empty pattern occurs nowhere.
  static int16 CountChars(PMString text, PMString pattern);
  static PMString GetDisplayfileSize(int64 sizeInBytes);

  // --- dates and times (QZUIUtilsDates.cpp) ---
  static bool16 IsValidDate(int32 year, int32 month, int32 day);
  static bool16 IsLeapYear(int32 year);
  static bool16 IsValidTime(int32 hour, int32 minute, int32 second);
  static int32 GetValidDay(int32 year, int32 month, int32 day);
  static void GetDateValues(int64 timeInMilliseconds, int32& year, int32& month, int32& day, int32& hour,
                            int32& minute, int32& second);
  static void SetDefaultDateTimeValuesIfEmpty(int32& day, int32& month, int32& year, int32& hour, int32& minute,
                                              int32& second, PMString& period);

  // --- widgets (QZUIUtilsWidgets.cpp) ---
  // Each accepts a null view, or one without the interface it needs, and
  // then does nothing or answers its default. Check boxes are written only
  // as unselected (0) or selected (2).
  static void ClearDropDownList(IControlView* dropDown);
  // A negative index selects nothing and tells nobody.
  static void SelectIndex(IControlView* dropDown, int32 index, int16 notify);
  // The string list's index of the name; 1 for an empty name or without a
  // list, -1 (the list's answer) for a name it does not hold.
  static int32 GetDropDownIndex(PMString name, IControlView* dropDown);
  static PMString GetDDSelectedName(IControlView* dropDown);
  // The numbers a date's parts offer, as their boxes' entries: day 1 to 31,
  // month 1 to 12, hour 1 to 12 (a twelve-hour clock), minute and second 0
  // to 59. A missing box is passed over.
  static void FillDatePartEntries(IControlView* day, IControlView* month, IControlView* hour, IControlView* minute,
                                  IControlView* second);
  // An empty title keeps the resource's own.
  static void SetDialogTitle(IDialog* dialog, PMString title);
  static void SetTristateControlData(IControlView* checkBox, ITriStateControlData::TriState state);
  static int16 GetCheckBoxValue(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID);
  // The text of the widget of that ID below `widget` (a panel), redrawn at
  // once.
  static void SetText(IPMUnknown* widget, WidgetID widgetID, PMString text);
  // The interface font the view draws its text in; a default-constructed
  // info without a view or without the session's font service.
  static InterfaceFontInfo GetInterfaceFontInfo(IControlView* view);
  // The line height of the font as the view draws it: ascent, descent and
  // leading plus one point. 0 without a view to draw in.
  static int32 GetFontHeight(IControlView* view, const InterfaceFontInfo& font);
  // Proposes notifying the assignee chosen in the drop-down: enabled for a
  // chosen user, selected when that user is somebody else, and off when the
  // caller or the session's "dontNotifyUser" says so.
  static void HandleNotifyAssigneeChkBox(IControlView* assigneeDropDown, IControlView* notifyCheckBox,
                                         int16 forceOff);

  // --- messages and dialogs (QZUIUtilsMessages.cpp) ---
  // A message marked translatable is a string key, translated before it is
  // stored in the dialog; a text marked not translatable (a server's) is
  // shown exactly as it is. Titles are set as given. Missing host objects
  // end each quietly with false or 0.
  // Whether the user confirmed.
  static bool16 ShowMessageDialog(PMString title, PMString message, int32 dialogRsrcID);
  // The widget ID of the button pressed; 0 when none, or when the dialog
  // carries no custom message (it is then not opened).
  static int32 ShowCustomMessageDialog(int32 dialogRsrcID, PMString title, PMString message);
  // Whether the box was ticked and the alert confirmed.
  static bool16 ShowAlertWithDoNotShowAgainOption(PMString title, PMString message, int32 dialogRsrcID);
  static bool16 ShowUpgradePluginMsgDialog(int32 dialogRsrcID, PMString pluginVersion, PMString requiredVersion);
  // Failures while opening are logged and answer false.
  static bool16 ShowDialog(int32 dialogRsrcID);
  // Shows the "message" of a server's XML failure reply, as text; nothing
  // for a text that is no such reply.
  static void ShowErrorMessage(const std::string& failureText);
  // Shows the words of a failure: the server's own refusal as the failure
  // carries them (a JSON refusal's too), else the message of the error
  // reply its text holds; nothing when it names none.
  static void ShowErrorMessage(const std::exception& failure);
  // True when the name was refused (it holds "/") and the user told.
  static int16 ValidateJobName(PMString jobName);
  static void ShowSystemMessages();
  static void ShowOutputPlacementWarning();
  static void ShowOpenReadOnlyPrompt(PMString jobName);
  static void ShowOpenReadOnlyPrevVersionPrompt(PMString jobName);

  // --- flags, queries and the desktop (QZUIUtilsFlags.cpp) ---
  static bool16 CanShowLinkWarning();
  static bool16 CanShowOutputPlacementWarning();
  static bool16 CanShowOpenReadOnlyPrompt();
  static bool16 CanShowOpenReadOnlyPrevVersionPrompt();
  static void SetLinkWarningFlag(bool16 value);
  static void SetShowOutputPlacementWarningFlag(bool16 value);
  static void SetShowOpenReadOnlyPromptFlag(bool16 value);
  static void SetShowOpenReadOnlyPrevVersionPromptFlag(bool16 value);
  // The message of the server response record `iid` on the workspace,
  // marked not translatable.
  static PMString GetMessage(int32 iid);
  static PMString GetCannotAttachReadOnlyFileMsg(IDFile file);
  static bool16 IsIncopyApplication();
  // Hands the address as it stands to the web browser: callers escape it.
  static void ShowURL(PMString url);
  // Percent-escapes the whole "mailto:" text (UTF-8) before handing it on.
  // Escapes already there ("%" and two hex digits) are kept: a value its
  // composer encoded (a body holding "&") stays one value.
  static void SendMail(PMString mailtoURL);
  static void OpenPluginDownloadURL();

  // --- login, session and tenants (QZUIUtilsLogin.cpp) ---
  // Opens the login dialog modally, then the post-login work whatever the
  // dialog's outcome.
  static void ProcessLogin();
  // What follows a login in the UI: the version report, the system
  // messages, the user's preferences, the model's own after-login work, and
  // the jobs panels told. Nothing when no session exists.
  static void PostLoginProcess();
  // The application window's status bar names who is logged in and to which
  // tenant ("Dana Reed · North Desk"), or says that nobody is.
  static void ShowSessionLine();
  static void LoadQuzaraPreferences();
  // Asks a logged-out user to log in, then runs the login: 4 when logged in
  // afterwards, 1 otherwise (declined, failed, or a single sign-on still
  // going on in the browser).
  static int16 PromptAndLogInUser();
  // Renews an expired session: the password alone in the renew-login dialog
  // for the product's own login, the full login dialog for single sign-on
  // (after telling the user). True when renewed; a declined renewal ends
  // the session. False at once while a renew-login dialog is open.
  static int16 HandleSessionExpired();
  // 1 the product's own login, 2 single sign-on, 0 when the server did not
  // say (the user has been told why).
  static int32 GetLoginType(PMString userName, PMString tenantName);
  // Whether a login may start: true when a session exists already, else
  // when the server's API and this plug-in pass the version gates (each
  // refusal told the user in its own dialog).
  static int16 CanAllowLogin();
  // The browser's single-sign-on start address, every value URL-encoded.
  static PMString BuildSAMLLoginURL(PMString userName, PMString token, PMString tenantName);
  static void HandleRedirectURL();
  // Working files missing from the work folder are copied back from the cache.
  static void CopyMissingFiles();
  // The ID of the tenant of that name in the session's tenant list; "".
  static PMString GetTenantID(PMString tenantName);
  // The tenant a switch is under way to ("" when none). The switch logs out
  // and in again: in between, the panels say it is switching, not that the
  // person must log in.
  static void SetTenantSwitchingTo(const PMString& tenantName);
  static PMString GetTenantSwitchingTo();
  // Stores the panels' layouts and preferences on the server and tells the
  // model the session is ending; a failure to store them is thrown on, so
  // the logout that called stops before the session ends.
  static void PreLogoutProcess();
  // Ends the session: the preferences stored first, then the model's logout
  // and the cleanup of the session's jobs and filters. A failure is
  // reported; true when the server confirmed the logout.
  static int16 Logout();
  static void SavePreferenceAndUserWorkspace();
  // Around a tenant switch: the panels' layouts stored for the tenant left,
  // then the new tenant's report, messages, preferences and jobs.
  static void PreSwitchTenantProcess();
  static void PostSwitchTenantProcess();

  // --- versions (QZUIUtilsVersions.cpp) ---
  // "major.minor.patch" read as far as it goes; numbers not read are 0.
  // Answers how many were read.
  static int32 GetVersionValue(PMString text, int32& major, int32& minor, int32& patch);
  static bool16 IsVersionGreater(PMString a, PMString b);
  // This plug-in's own version, "major.minor.patch".
  static PMString GetPluginVersion();
  static bool16 IsVersionEqual(PMString a, PMString b);
  static bool16 IsVersionLesser(PMString a, PMString b);
  // The server's API: of this plug-in's major version and at least its
  // minor. A refusal offers the plug-in download page.
  static bool16 CompareServerAPIVersion();
  // This plug-in against the region list's minimum and recommended
  // versions: below the minimum refused, below the recommendation allowed
  // after saying so.
  static bool16 CompareCCPIVersion();
  // Server, user, tenant, system and program versions, a line each.
  static PMString GetVersionInfo();
  static void LogQZVersionInfo();
  // Reports the failure; true when the session was renewed and the caller
  // is to run its operation again.
  static bool16 HandleException(const std::exception& failure);
  // Tells the user of a failure that ended a live session because the
  // server could not be reached: the failure's message and that they were
  // logged out, in one message box.
  static void ShowLostConnectionLogout(const std::exception& failure);
  // Shows the model's report of work under way (a process's check-in or
  // check-out); when the server was lost under it, and with it the session,
  // the report says so too and the log-out follows.
  static int16 ShowModelReport(const PMString& title, const PMString& message, int32 dialogID);
  // While one lives, a lost connection's message also says what of the
  // person's work was not sent and where it is (a check-in under way).
  class UnsentWorkScope {
   public:
    explicit UnsentWorkScope(const PMString& note);
    ~UnsentWorkScope();
    UnsentWorkScope(const UnsentWorkScope&) = delete;
    UnsentWorkScope& operator=(const UnsentWorkScope&) = delete;

   private:
    PMString previous_;
  };
  // Asks the open job dialogs (of that job; "" all) to close, from the
  // command queue.
  static void NotifyCloseDialog(PMString jobID);
  // Runs a handler's operation; a failure goes to HandleException, and when
  // that renewed the session the operation runs once more. A failure of the
  // second run is reported and ends it: a session refused again right after
  // its renewal is not offered for renewal in a loop. True when a run
  // finished.
  static bool16 RunWithRetry(const std::function<void()>& operation);
  // RunWithRetry for a write of the window. A failure is told with what it
  // left: `notSentKey`'s words when the request never reached the server;
  // otherwise the list is read again, so that it shows what the server
  // holds whether the write was made or not, and the person is told so.
  static bool16 RunWriteWithRetry(const char* notSentKey, const std::function<void()>& operation);
  // The same rule for a handler that keeps its own retry loop: `attempt` is
  // the number of runs that failed before this one (0 on the first). True
  // when the caller is to run its operation again; a failure after a renewal
  // is reported and answers false.
  static bool16 HandleExceptionOnce(const std::exception& failure, int32 attempt);
  // The jobs panels' and the user's preferences back to their defaults.
  static void ResetPreferences();
  // The user's preferences alone back to their defaults.
  static void ResetQuzaraPreferences();
  // The chosen layout job's ID, "" when the user cancelled.
  static PMString SelectVornithLayout(PMString jobID, PMString titleText);
  // A page of the server's web client: "https://" goes in front only of an
  // address that names no scheme ("myhttpserver.example" is a host name).
  static PMString BuildServerPageURL(PMString server, const char* path);
  // The address with the values of its secret query items masked, for logs.
  static PMString RedactURL(const PMString& url);
  // --- the place gun (QZUIUtilsPlaceGun.cpp) ---
  // The jobs whose files the front document's place gun holds, in its
  // order (a job loaded twice twice); files that are no job's left out.
  static K2Vector<PMString> GetPlaceGunJobIDs();
  // A copy of each such job's record; a job that cannot be fetched is left out.
  static K2Vector<CQZJobTO> GetPlaceGunJobs();
  // Unloads the first loaded file of the job; the list form each in turn.
  static void UnloadPlaceGun(PMString jobID);
  static void UnloadPlaceGun(K2Vector<PMString> jobIDs);
  // Brings the item at `index` to the front, then unloads it.
  static void UnloadJobFromPlaceGun(InterfacePtr<IPlaceGun>& gun, int32 index);

  // --- updates of placed jobs (QZUIUtilsPlacedUpdates.cpp) ---
  // Checks the layout's placed jobs for newer versions and has them applied
  // (the user asked first). True when the update went through or nothing
  // needed one; skipped is set when the layout itself could not be verified
  // (the model told the user). The controller is the given one, else the
  // workspace's; without one: false.
  static bool16 CheckForUpdates(const PMString& layoutJobID, InterfacePtr<IQZJobsController>& controller,
                                bool16 showWhenNothingToUpdate, bool16& skipped);
  static bool16 CheckForUpdates(const PMString& layoutJobID, bool16& skipped, bool16 showWhenNothingToUpdate);
  static bool16 UpdatePlacements(const UIDRef& document);
  // Appends the model's current copy of each given job it holds.
  static void AddNotUpdatedJobs(IQZJobsModel* model, K2Vector<CQZJobTO>& list, const K2Vector<CQZJobTO>& jobs);
  // The layout is open and has managed links.
  static bool16 CanCheckForUpdates(const PMString& layoutJobID);
  // Guards of the front layout's check-out and cancel-check-out: its placed
  // jobs brought up to date first; false (the user told) when they could not
  // be.
  static bool16 CanProcessCheckout();
  static bool16 CanProcessCancelCheckout();
  static bool16 IsAnyJobBeingEdited();
  // The names, each followed by a line feed.
  static PMString BuildUpdatedPlacedJobsMessage(const K2Vector<PMString>& names);
  static void ShowUpdatedPlacedJobsMessage(const K2Vector<PMString>& names);
  // --- route-articles menus (QZUIUtilsRouteArticles.cpp) ---
  // Rebuilds the menu of the document (invalid: the front document): the
  // old one always goes first; a managed layout of the user's tenant, not
  // opened read-only, gets one item per article the user holds.
  static void AddRouteArticlesDynamicMenu(UIDRef document);
  static void RemoveRouteAtricleDynamicMenu(UIDRef document);
  static K2Vector<PMString> GetCheckedOutArticleJobs(UIDRef document);
  static void AddRouteArticleMenu(UIDRef document, K2Vector<PMString> articleJobIDs);
  static void AddRouteArticleMainMenu(UIDRef document, K2Vector<PMString> articleJobIDs);
  static void AddRouteArticleSubMenu(UIDRef document, InterfacePtr<IActionManager>& actions,
                                     InterfacePtr<IMenuManager>& menus, K2Vector<PMString> articleJobIDs);
  static PMString GetRouteArtcileMenuPath();
  static void PrefetchArticleJobs(K2Vector<PMString> jobIDs);
  static bool16 IsArticleComponentICMLJob(PMString jobID);

  // --- jobs panels, filters and panel preferences (QZUIUtilsPanels.cpp) ---
  // Each reaches panels through the session's panel manager and does
  // nothing (answers false, an empty list) when a piece is missing.
  // Reloads the saved filters and binds them again to the filter panels
  // that showed them. A failed request is thrown on before any binding.
  static void FetchFilters();
  static void SetActiveDocumentPanel();
  // The stored panel preferences applied; when none could be read, the
  // filter panels closed and the default panel set up, unless (with
  // `keepThisRunsPanels`) the user has panels in this run of the host
  // already: a login after a lost connection or a renewed session keeps
  // them and stores them again. A tenant switch starts afresh.
  static void LoadPanelPreferences(bool16 keepThisRunsPanels = kTrue);
  // Titles and filters the panels of the stored active-panel entries.
  static void SetActiveFilters();
  // After the stored panels are restored at a login: a shown filter panel
  // left without a filter (the host's workspace showed it, no stored entry
  // named it) takes the user's jobs when no panel has a filter, else is
  // closed; each panel with a filter is listed in the panel menus; and the
  // open panels are recorded in the preferences on the server at once, so
  // a session that ends without a logout leaves them for the next.
  static void SettleRestoredPanels();
  // The open panels recorded on the workspace and stored on the server at
  // once (a failed request is thrown on), noted as the session user's.
  static void RecordOpenPanels();
  static K2Vector<PMString> GetActivePanels();
  static void SetActivePanels(K2Vector<PMString> panels);
  static void UpdateActivePanels(K2Vector<PMString> panels);
  static bool16 CanAddPanel(PMString filterName);
  static void SetPanelTitleAndMenuName(WidgetID widgetID, PMString filterName);
  static bool16 IsPanelWithWidgetIDVisible(WidgetID widgetID);
  static void SetWidgetID(WidgetID defaultWidgetID, PMString entry);
  // The filter panel an entry ("<widget ID>,<filter name>") names: the
  // default when the entry names none, or names a number that is no
  // filter panel's.
  static WidgetID GetFilterWidgetID(WidgetID defaultWidgetID, PMString entry);
  static void HandleDocumentFilterPanel();
  static void ShowOrHidePanel(WidgetID widgetID, int16 show);
  // Moves the panel's palette; a place off every screen is pulled back
  // onto the nearest screen, so the palette can always be reached.
  static void SetPalettePosition(WidgetID widgetID, int32 x, int32 y);
  static void SetPanelNotification(PMString& text);
  static void ClearPanelNotification();

  // --- the toolbox menu (QZUIUtilsToolbox.cpp) ---
  // The folder "toolbox" beside the UI plug-in's file; empty when the host
  // does not know the file.
  static PMString GetToolBoxScriptFolderPath();
  static void LoadToolboxMenu();
  static void RebuildToolBoxMenu();
  static void RemoveToolBoxMenus(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                                 InterfacePtr<IQZToolboxMenuData> data);
  // Builds nothing unless the user is logged in.
  static void AddToolBoxMenus(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                              InterfacePtr<IQZToolboxMenuData> data);
  static void AddToolBoxMenu();
  static void RemoveToolBoxMenu();
  static void AddCopyWithoutLinkMenuShortcut();

  // --- placed stories' check-out state (QZUIUtilsPlacedStories.cpp) ---
  // The story's "CheckoutIntent" label: "UpdateICMLState" while the system
  // itself checks the story out in the host, "None" after; "" when missing.
  static void SetIntent(const UIDRef& story, PMString value);
  static PMString GetIntent(const UIDRef& story);
  // Brings the host's check-out of the placed stories in line with their
  // jobs on the server: every open document (after the model refreshed its
  // placed story jobs), one document, or one frame given its job's state
  // code (0 the user holds it, 1 another user, 2 nobody, 3 deleted, 4 and 5
  // a check-in or check-out under way, 6 not accessible). None throws; host
  // errors are logged.
  static void UpdatePlacedICMLState();
  static void UpdatePlacedICMLState(const UIDRef& doc);
  static void UpdatePlacedICMLState(int32 state, const UIDRef& item);
  // The host refused a check-out with 2: one cancel and one more try, whose
  // code replaces `errorCode`.
  static void CancelAndCheckoutAgain(int32& errorCode, const UIDRef& story);
  static void DoCancelCheckout(const UIDRef& story);
  // Marks the story as held by the job's holder, when the host lets it be
  // checked out and that is not this user.
  static void ProcessCheckoutForCheckedoutUser(const UIDRef& story, PMString jobID);
  static bool16 IsCheckedOut(const UIDRef& story);
  // An opened job document whose job changed on the server: 0 when the user
  // holds the job (nothing shown), else the user's choice in the dialog
  // (1, 2, or 3, which closes the document).
  static int16 VerifyCheckoutState(CQZJobTO* job, const UIDRef& doc);

  // --- job-state icons and adornments of frames (QZUIUtilsAdornments.cpp) ---
  // The icon file a frame shows for its job's state; "" for no icon (no job,
  // a deleted job, or an item of no frame class).
  static PMString GetIconPath(const UIDRef& item);
  // The jobs model's check-out state code of the job placed in the item
  // (0 to 6), -1 without a jobs model.
  static int32 GetCheckedoutState(PMString jobID, const UIDRef& item);
  // The tenant work folder's icon file of the state (written from the
  // plug-in's resources when missing); "" for state 3, the folder itself
  // for a code outside 0 to 6.
  static PMString GetAdornmentIconPath(int32 state);
  static void ValidateAdornmentPath(int32 state, PMString path);
  static bool16 CreateFileFromResourceID(int32 rsrcID, PMString& path);
  // The "adornment" folder beside the UI plug-in's file; "" without a
  // session or a recorded plug-in file. The icons themselves are written to
  // the tenant's work folder, not here.
  static PMString GetAdornmentIconFolderPath();
  static void SetItemAdornment(const UIDRef& item);
  static void SetDocItemsAdornment(const UIDRef& doc);
  // Every open document; the frames of each job (a redraw per job); the
  // items (one redraw).
  static void UpdateAdornments();
  static void UpdateAdornments(K2Vector<PMString> jobIDs);
  static void UpdateAdornments(K2Vector<UIDRef> items);
  static void UpdateAdornments(const UIDList& items);

  // --- remarks on pages (QZUIUtilsRemarks.cpp) ---
  // Draws the page's remarks as icons: with an invalid item every remark in
  // the page's coordinates, with a frame those whose square meets the frame,
  // in the coordinates the frame draws in.
  static void DrawRemarks(IGraphicsPort* port, const UIDRef& page, const UIDRef& item);
  static bool16 CanDrawRemark(CQZRemarksTO& remark, const UIDRef& item, const UIDRef& page);
  static PMRect TransformRemarksToPageItemCoordinate(PMRect rect, const UIDRef& item, const UIDRef& page);
  static void NotifyRefreshRemarksPanel();
  static void NotifyRemarksPanelObserver();
  // Exactly one item is selected and it stands for a remark.
  static bool16 IsRemarksItemSelected();
  // The layer of the document's first spread that remarks are drawn on: in
  // this host a spread's content lies on the spread itself, so it is the
  // first spread; the invalid reference without a spread list or spread.
  static UIDRef GetSpreadLayerRef(UIDRef document);
  // The page travels as a new UIDRef that the receiver deletes.
  static void NotifyUpdateRemarksPanel(const UIDRef& page);
  static void RebuildRemarks();

  // --- the job behind a tree node, a selection, a story or an ICML file
  // (QZUIUtilsJobIdentity.cpp). Each answers "" (or an empty list) when
  // something on the way is missing; none throws or tells the user.
  // The job ID text of the node's job-ID widget.
  static PMString GetJobID(IPMUnknown* nodeWidget);
  // The job of an ICML story file in its job folder under the work folder;
  // the document is the one that holds `item` (the front one for an invalid
  // reference), never another.
  static PMString GetJobIDFromIcmlPath(const UIDRef& item);
  static PMString GetJobIDFromTextSelection();
  static PMString GetJobIDFromIncopySelection();
  static K2Vector<PMString> GetInCopyJobIDFromFrameSelection();
  // The model knows the job's working file and it is an InCopy file.
  static bool16 IsICMLJob(const PMString& jobID);
  // The jobs of the active InCopy story of the document that holds `item`
  // (the front document for an invalid reference). The selection is asked
  // only when it belongs to that document.
  static K2Vector<PMString> GetActiveIncopyJobID(const UIDRef& item);
  static PMString GetIncopyJobID(const UIDRef& itemOrStory);
  static UIDList GetSelectedItems();
  // The first frame that shows the story; the null reference without one.
  static UIDRef GetSplineItemUIDRef(const UIDRef& story);
  static UIDList GetSelectedTextFramesWithLinks();
  static bool16 IsTextToolActive();
  // This host holds the story's check-out (check-in), or can take it.
  static bool16 CanCheckinStory(const UIDRef& story);
  static bool16 CanCheckoutStory(const UIDRef& story);
  static bool16 CanCheckinSelectedStory();
  // The host's own check-out of the selected managed story, cancelled.
  static void AbortCheckoutForSelectedQuzaraManagedStory();

  // --- documents and page items (QZUIUtilsDocuments.cpp) ---
  // Whether the text selection is in a story of a job the user holds.
  static bool16 CanInsertText();
  // Inserts at the text selection (after a selected range); nothing without
  // one.
  static void InsertTextAtCursorPosition(PMString text);
  // A scratch layout of two 612 by 792 point pages; kInvalidUIDRef on
  // failure.
  static UIDRef CreateDocument(int32 uiFlags);
  // The image's size in pixels, measured by placing it in a scratch
  // document that is closed again; false, and both 0, when it cannot be
  // placed or read.
  static bool16 GetImageWidthAndHeight(IDFile image, uint32& width, uint32& height);
  // The page at index 1 (the scratch document's second page).
  static UIDRef GetFirstPage(UIDRef document);
  // Where new frames of the spread go. This host keeps layers as names on
  // its page items, not as objects: the spread itself stands for its default
  // layer.
  static UIDRef GetDefaultSpreadLayerRef(UIDRef document, int32 spreadIndex);
  static UIDRef GetImageUIDRef(UIDRef graphicFrame);
  // The host's delete command over the one item; 1 when no command was made.
  static ErrorCode DeleteItem(UIDRef item);
  static void DeleteItems(UIDList items);
  // The extension is "indd", exactly.
  static bool16 IsInDesignFile(IDFile file);
  static K2Vector<CQZWorkflowStatusTO> GetWorkFlowStatuslist(PMString workflowID);
  // The front document's, a document's, or each listed document's undo
  // history forgotten.
  static void ClearUndoStack();
  static void ClearUndoStack(UIDRef document);
  static void ClearUndoStack(UIDList documents);
  // Every open document's views redrawn (adornments and remark markers).
  static void InvalidateOpenDocs();
  // The jobs model of the dialog in front: the model of the jobs panel that
  // opened it (the caller releases it); nullptr when there is no dialog or
  // no panel opened it.
  static IQZJobsModel* GetDialogJobModel();
  // "name_smallPreview.ext" beside the preview; empty for a folder.
  static IDFile GetSmallPreviewFile(IDFile preview);
  // Asks the jobs panels to save the job being edited in them.
  static void SaveJob(PMString jobID);
  // --- new assignments (QZUIUtilsNewAssignments.cpp) ---
  // Asks the server for the jobs assigned to the user since the time (ms
  // since 1970, local clock) and shows them; nothing for a time of 0 or
  // with the user's notices switched off. A failure is reported, and the
  // request made once more when the session was renewed.
  static void ShowNewJobAssignmentsPopup(int64 lastResultTime);
  // Opens the new-assignments dialog on these jobs (callers check that
  // there are any).
  static void ShowNewJobAssignmentsPopup(K2Vector<CQZJobTO> jobs);
};
