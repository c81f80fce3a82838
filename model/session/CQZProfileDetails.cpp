// The session's cache of profile details: documents name their job's profile
// by ID, and its details come from the server only the first time.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZProfileDetails.h"
#include "IQZUtils.h"
#include "K2Vector.h"
#include "QZServices.h"

class CQZProfileDetails : public CPMUnknown<IQZProfileDetails> {
 public:
  explicit CQZProfileDetails(IPMUnknown* boss) : CPMUnknown<IQZProfileDetails>(boss) {}

  void AddProfile(const CQZDNATO& profile) override { fProfiles.push_back(profile); }

  // A profile the server could not give is answered as the empty profile
  // and not kept: keeping it would add an entry that no ID finds on every
  // miss, and the next question may find the server answering again.
  CQZDNATO* FindProfile(const PMString& profileID) override {
    for (const CQZDNATO& profile : fProfiles)
      if (profile.GetDNA_ID() == profileID) return new CQZDNATO(profile);
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return nullptr;
    CQZDNATO fetched = utils->GetDNADetails(profileID);
    if (!fetched.GetDNA_ID().IsEmpty()) fProfiles.push_back(fetched);
    return new CQZDNATO(fetched);
  }

  void ClearProfileDetails() override { fProfiles.clear(); }

 private:
  K2Vector<CQZDNATO> fProfiles;
};
CREATE_PMINTERFACE(CQZProfileDetails, kQZMProfileDetailsImpl)
