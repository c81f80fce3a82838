#pragma once
// One saved version of a job, as the version list reply gives it: who saved
// it and when, under which name, and the job as it was then.
#include "CQZJobTO.h"
#include "PMString.h"
#include "PMTypes.h"

class IIDXMLDOMNode;

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZVersionInfoTO final {
 public:
  CQZVersionInfoTO() = default;
  explicit CQZVersionInfoTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetUID(const PMString& uid);
  virtual PMString GetUID() const;
  virtual void SetCreatedBy(const PMString& createdBy);
  virtual PMString GetCreatedBy() const;
  // Milliseconds since 1970-01-01 UTC.
  virtual void SetCreatedAt(int64 milliseconds);
  virtual int64 GetCreatedAt() const;
  virtual void SetVersionName(const PMString& versionName);
  virtual PMString GetVersionName() const;
  // The version's working-file name, or the hidden-file text where the job
  // may not show its file.
  virtual PMString GetWorkingFile() const;
  // The creation time as display text ("MM/DD/YYYY hh:mm AM").
  virtual PMString GetLastModified() const;
  virtual CQZJobTO GetJob() const;

  void ParseVersionInfoTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessVersionInfoTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fUID;
  PMString fCreatedBy;
  int64 fCreatedAt = 0;
  PMString fVersionName;
  CQZJobTO fJob;
};
