#pragma once
// The scheduled executions of script files: a registry in the order added,
// and one host timer shared by all, armed for the execution added last.
#include <memory>

#include "K2Vector.h"
#include "PMString.h"

class QZMRunScriptObject {
 public:
  QZMRunScriptObject(const PMString& scriptPath, int32 seconds);
  virtual ~QZMRunScriptObject() = default;
  // Arms the shared timer for this execution (stopping whatever was armed),
  // or stops and releases it.
  void SetScheduled(bool16 start) const;
  const PMString& GetScriptPath() const { return fScriptPath; }
  int32 GetInterval() const { return fInterval; }
  const PMString& GetID() const { return fID; }

 private:
  PMString fScriptPath;
  int32 fInterval;
  PMString fID;
};

class QZMScriptManager {
 public:
  // The longest delay the host timer holds, in seconds.
  static constexpr int32 kMaxIntervalSeconds = 2147483;

  static QZMScriptManager& Get();

  bool16 RemoveAllScriptExecutions();
  bool16 RemoveScriptExecution(const PMString& id);
  K2Vector<PMString> GetScriptExecutionIDs() const;
  PMString GetScriptExecutionPath(const PMString& id) const;
  PMString GetScriptExecutionInterval(const PMString& id) const;
  bool16 HasScriptExecution(const PMString& id) const;
  // The new identifier; empty for an interval outside 0 to kMaxIntervalSeconds.
  PMString AddScriptExecution(const PMString& scriptPath, int32 seconds);
  // Whether a timer is armed (for tests).
  static bool16 IsArmed();

 private:
  K2Vector<QZMRunScriptObject> fExecutions;
};

