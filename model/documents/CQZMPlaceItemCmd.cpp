// The place-item command: places a job's file into a frame and labels the
// new link, with what its place data says.
#include <exception>
#include <typeinfo>

#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IQZMPlaceData.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZMLinkCommandIDs.h"
#include "QZPlacementDocs.h"
#include "QZServices.h"

// Carries a placement through the host's command mechanism. The caller stores the file, UI flags
// and job ID in the data object and puts the target frame in the command's item list; Do then
// passes all four to QZPlacementDocs::PlaceFileInFrame. Data and command are two interfaces of one
// boss, so the command finds its data by querying itself, and both must be filled before it runs.
class CQZMPlaceData : public CPMUnknown<IQZMPlaceData> {
 public:
  explicit CQZMPlaceData(IPMUnknown* boss) : CPMUnknown<IQZMPlaceData>(boss) {}
  void SetFile(const IDFile& file) override { fFile = file; }
  void SetUIFlags(int32 uiFlags) override { fUIFlags = uiFlags; }
  IDFile GetFile() const override { return fFile; }
  int32 GetUIFlags() const override { return fUIFlags; }
  void SetJobID(const PMString& jobID) override {
    if (&jobID != &fJobID) fJobID = jobID;
  }
  PMString GetJobID() const override { return fJobID; }

 private:
  IDFile fFile;
  int32 fUIFlags = 0;
  PMString fJobID;
};
CREATE_PMINTERFACE(CQZMPlaceData, kQZMPlaceDataImpl)

class CQZMPlaceItemCmd : public Command {
 public:
  explicit CQZMPlaceItemCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      const UIDList* items = GetItemList();
      InterfacePtr<IQZMPlaceData> data(this, IID_IQZMPLACEDATA);
      if (!items || items->Length() == 0 || !data) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
      // Only the first item of the list is used as the frame; further items are ignored.
      const ErrorCode result =
          QZPlacementDocs::PlaceFileInFrame(data->GetFile(), items->GetRef(0), data->GetUIFlags(), data->GetJobID());
      // Do returns nothing, so the global error code is how a failed placement reaches whoever ran
      // the command.
      if (result != kSuccess) ErrorUtils::PMSetGlobalErrorCode(result);
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleException(e);
    }
  }
};
CREATE_PMINTERFACE(CQZMPlaceItemCmd, kQZMPlaceItemCmdImpl)

namespace {
// The variable exists for its initializer, which registers the boss during static initialization,
// before the command can be created by its ID.
const bool gPlaceItemBossRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraModel", {{kQZMPlaceItemCmdBoss,
                       "kQZMPlaceItemCmdBoss",
                       {{IID_ICOMMAND, kQZMPlaceItemCmdImpl}, {IID_IQZMPLACEDATA, kQZMPlaceDataImpl}}}});
  return true;
}();
}  // namespace
