#pragma once
// Which of the metadata panel's standard widgets the user may change, by
// what the dialog is doing and what the job's status lets the user do.
#include "IQZUIJobDetailsDlgData.h"

struct QZJobMetaDataStateInputs {
  IQZUIJobDetailsDlgData::FunctionType type = IQZUIJobDetailsDlgData::kNewJobFunction;
  bool profileChosen = false;        // a profile, not the no-profile entry
  bool canChangeStatus = true;       // the status the drop-down shows may be left
  bool canChangeAssignment = true;   // status right of the job (edit, check-in)
  bool canEditMetadata = true;       // status right of the job (edit, check-in)
  bool assigneeEligible = false;     // a user or group is chosen, not "unassigned"
};

struct QZJobMetaDataWidgetStates {
  bool profileEnabled = true;
  bool statusEnabled = true;
  bool assigneeEnabled = true;
  bool notifyEnabled = true;
  bool checkOutShown = true;
  bool mediaEnabled = true;
  bool operator==(const QZJobMetaDataWidgetStates& o) const {
    return profileEnabled == o.profileEnabled && statusEnabled == o.statusEnabled &&
           assigneeEnabled == o.assigneeEnabled && notifyEnabled == o.notifyEnabled &&
           checkOutShown == o.checkOutShown && mediaEnabled == o.mediaEnabled;
  }
};

inline QZJobMetaDataWidgetStates QZJobMetaDataWidgetStatesFor(const QZJobMetaDataStateInputs& in) {
  const bool existing = in.type >= IQZUIJobDetailsDlgData::kEditJobFunction;
  QZJobMetaDataWidgetStates states;
  // A job's profile is not changed here.
  states.profileEnabled = !existing;
  states.statusEnabled = in.profileChosen && in.canChangeStatus;
  states.assigneeEnabled = !existing || in.canChangeAssignment;
  states.notifyEnabled = states.assigneeEnabled && in.assigneeEligible;
  states.checkOutShown = !existing;
  states.mediaEnabled = !existing || in.canEditMetadata;
  return states;
}
