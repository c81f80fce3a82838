#pragma once
// The profiles that documents of this session were seen with, on the session
// workspace (interface 0x1A4F16): kept in the order added, so a profile's
// details are fetched from the server once per session.
#include "CQZDNATO.h"
#include "IPMUnknown.h"
#include "PMString.h"

constexpr PMIID IID_IQZPROFILEDETAILS{0x1A4F16};
constexpr ImplementationID kQZMProfileDetailsImpl{0x1A4F11};

class IQZProfileDetails : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZPROFILEDETAILS.Get() };

  // Keeps a copy; a profile already kept is kept again.
  virtual void AddProfile(const CQZDNATO& profile) = 0;
  // A new copy (the caller deletes it) of the first kept profile with that
  // ID; one not kept is fetched (IQZUtils::GetDNADetails) and kept when the
  // server gave a profile. A failed or empty answer is returned, as the empty
  // profile, and not kept, so the next question asks the server again; a
  // failed request throws and keeps nothing.
  virtual CQZDNATO* FindProfile(const PMString& profileID) = 0;
  // Forgets every kept profile: profiles belong to one tenant's session.
  virtual void ClearProfileDetails() = 0;
};
