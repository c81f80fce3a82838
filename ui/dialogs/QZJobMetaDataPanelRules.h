#pragma once
// The metadata panel's decisions as plain rules: the name a chosen working
// file suggests, the check-out box, whether OK may be pressed (and why not),
// and the panel's title.
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIUtils.h"

namespace QZJobMetaDataPanelRules {

// The text before the first "." of the file name ("" when there is none).
inline PMString NameFromFile(const PMString& fileName) {
  const K2Vector<PMString> pieces = QZUIUtils::BuildArrayFromString(fileName, PMString("."));
  PMString name = pieces.empty() ? PMString() : pieces[0];
  name.SetTranslatable(kFalse);
  return name;
}

struct CheckOutInputs {
  bool newJob = true;
  bool workingFile = false;     // a working file is chosen
  bool inDesignFile = false;    // it is a layout of the other application
  bool inCopyFile = false;
  bool hostIsInCopy = false;
  bool appIsInDesign = true;
  bool profileNamed = false;    // the profile drop-down shows a name (none counts)
  bool vornithProfile = false;
  bool dataChecksOut = false;   // what the dialog data holds
};
struct CheckOutBox {
  bool shown = false;
  bool enabled = false;
  bool selected = false;
  bool forbidden = false;  // a file of the other application: never checked out
  bool operator==(const CheckOutBox& o) const {
    return shown == o.shown && enabled == o.enabled && selected == o.selected && forbidden == o.forbidden;
  }
};
inline CheckOutBox CheckOutBoxFor(const CheckOutInputs& in) {
  CheckOutBox box;
  if (!in.newJob) return box;
  box.shown = true;
  if ((in.inDesignFile && in.hostIsInCopy) || (in.inCopyFile && in.appIsInDesign)) {
    box.forbidden = true;
    return box;
  }
  box.enabled = in.workingFile && in.profileNamed && !in.vornithProfile;
  box.selected = in.dataChecksOut;
  return box;
}

struct ValidityInputs {
  PMString name;                // as typed
  PMString profile;             // the drop-down's selected name
  bool inDesignFileInInCopy = false;
  bool nameTaken = false;       // the dialog data refuses the name
};
struct OKState {
  bool enabled = false;
  PMString tooltip;  // why not, for the working file
};
// The standard fields' part of OK: a name of more than blanks that the
// data does not refuse, a profile (the no-profile entry counts) and a
// working file the host can take. The custom fields are judged apart.
inline OKState StandardFieldsState(const ValidityInputs& in) {
  PMString name = in.name;
  name.StripWhiteSpace();
  OKState state;
  state.tooltip = in.inDesignFileInInCopy ? PMString("0x1aa100kQZUIInvalidWorkfileToolTipKey") : PMString();
  state.enabled = !in.inDesignFileInInCopy && !in.profile.IsEmpty() && !name.IsEmpty() && !in.nameTaken;
  return state;
}

inline const char* PanelTitleKey(bool requiredField) {
  return requiredField ? "0x1aa100kQZUIJobDlgRequiredMetaDataPanelTitleKey" : "0x1aa100kQZUIJobDlgMetaDataPanelTitleKey";
}

}  // namespace QZJobMetaDataPanelRules

namespace QZJobMetaDataScrollRules {
// The vertical move allowed for a requested one, `position` being where the
// panel is scrolled to now and `maxPosition` the last position that still
// fills the panel: never past the end, never above the start.
inline double ConstrainBy(double requested, double position, double maxPosition) {
  if (maxPosition < 0) maxPosition = 0;
  const double reached = position + requested;
  if (reached > maxPosition + 1e-8) return maxPosition - position;
  if (reached < -1e-8) return -position;
  return requested;
}
// The wheel's move: a line of 20 a step, 100 when the turn is fast; up is
// towards the start.
inline double WheelMove(double steps, bool accelerated) { return steps * (accelerated ? -100.0 : -20.0); }
}  // namespace QZJobMetaDataScrollRules
