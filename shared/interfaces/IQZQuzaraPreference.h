#pragma once
// The user's client preferences, on the session workspace (interface
// 0x1A4F17). Everything but the verbose-logging switch is kept on the server
// as the client preference "IDPIQuzaraUserPreference"; the same object runs
// the 60-second activity and auto-refresh tick.
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZQuzaraPreference : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZQUZARAPREFERENCE.Get() };

  // Whether the file's extension is excluded, or its folder begins with one
  // of the excluded locations (both compared in lower case).
  virtual bool16 IsExcludedFileExtension(const PMString& filePath) = 0;
  virtual void SetShowJobToolTips(bool16 show) = 0;
  virtual bool16 GetShowJobToolTips() const = 0;
  // Nothing without a login. A transport failure passes to the caller; a
  // rejected save changes nothing; a saved one restarts the tick.
  virtual void SavePreferences() = 0;
  // Keeps every value the stored document does not give.
  virtual void LoadPreferences() = 0;
  // The defaults, then SavePreferences.
  virtual void ResetPreferences() = 0;
  virtual void SetLaunchDocumentPanel(bool16 launch) = 0;
  virtual bool16 GetLaunchDocumentPanel() const = 0;
  virtual void SetDownloadPlacedAssetPreference(int32 value) = 0;
  virtual int32 GetDownloadPlacedAssetPreference() const = 0;
  // The auto-refresh interval index: 0 off, 1 five minutes, 2 ten, 3 thirty,
  // any other an hour. Storing it leaves a running tick alone.
  virtual void SetAutomaticallyRefreshPanelTimer(int32 index) = 0;
  virtual int32 GetAutomaticallyRefreshPanelTimer() const = 0;
  virtual void SetTextFramePasteBehaviour(int32 value) = 0;
  virtual int32 GetTextFramePasteBehaviour() const = 0;
  // Stops the tick and, when start is set and the interval index is not 0,
  // arms the next one 60 seconds from now.
  virtual void SetAutoRefreshTimer(bool16 start) = 0;
  // Whether more than the refresh interval has passed since lastRefreshMs;
  // false with the interval index 0.
  virtual bool16 CanAutoRefresh(int64 lastRefreshMs) = 0;
  virtual void SetNewAssignmentNotificationEnabled(bool16 enabled) = 0;
  virtual bool16 IsNewAssignmentNotificationEnabled() const = 0;
  virtual void ResetAutoRefreshTimer() = 0;
  virtual void SetVerboseCommunicationsLoggingEnabled(bool16 enabled) = 0;
  virtual bool16 IsVerboseCommunicationsLoggingEnabled() const = 0;
  virtual void SetLastActivityTime(int64 milliseconds) = 0;
  virtual int64 GetLastActivityTime() const = 0;
  // Whether more than the inactivity threshold of the interval index has
  // passed since the last activity.
  virtual bool16 IsUserInactive() = 0;
  virtual void SetHandleLayoutClosingPreference(int32 value) = 0;
  virtual int32 GetHandleLayoutClosingPreference() const = 0;
  // Hands the verbose flag to the transport.
  virtual void ApplyVerboseCommunicationsLogging() = 0;
  virtual PMString GetExcludeFileExtensions() const = 0;
  virtual void SetExcludeFileExtensions(const PMString& extensions) = 0;
  virtual PMString GetFileLocations() const = 0;
  virtual void SetFileLocations(const PMString& locations) = 0;
  // Whether an auto-refresh tick is armed.
  virtual bool16 IsAutoRefreshTimerRunning() const = 0;
  // How long a transfer may stall, and a connection take, in seconds before
  // it fails (0: the transport's default). Kept on this machine with the
  // workspace and applied to every transfer made afterwards; the
  // environment's QZ_STALL_SECONDS and QZ_CONNECT_TIMEOUT_SECONDS win over them.
  virtual void SetTransferStallSeconds(int32 seconds) = 0;
  virtual int32 GetTransferStallSeconds() const = 0;
  virtual void SetConnectTimeoutSeconds(int32 seconds) = 0;
  virtual int32 GetConnectTimeoutSeconds() const = 0;
};
