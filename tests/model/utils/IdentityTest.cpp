// The application's version text, the creator-version test and the plug-in
// version limits read from a local region list.
#include <gtest/gtest.h>

#include <string>

#include "CJobFileManager.h"
#include "HostSession.h"
#include "ModelTestSupport.h"

namespace {

// Sets the host's application name and version, then asks the utility service whether a creator
// string is acceptable; a second test writes a region list to the work folder and reads version
// limits from it. Name and version are shared host state, so TearDown restores them for later
// tests.
class IdentityTest : public qztest::SessionTest {
 protected:
  void TearDown() override {
    HostSession::SetApplicationName("indesign");
    HostSession::SetApplicationVersion("18.5.1");
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(IdentityTest, ACreatorVersionPassesForTheSameApplicationUpToTheRunningMajorVersion) {
  struct Case {
    const char* application;
    const char* running;
    std::string creator;
    bool passes;
  };
  // A first word of 400 characters, far longer than an application name, must simply fail to
  // match.
  const std::string longWord(400, 'X');
  // Only the major number counts: 18.9.9 passes on 18.2, but 18.0.1 fails on 17.0. The application
  // must match without regard to case, so InCopy 17 fails in InDesign. A text with no readable
  // version passes, while a number too large for an integer counts as newer and fails.
  const Case cases[] = {
      {"indesign", "17.0", "InDesign 18.0.1", false},
      {"indesign", "18.2", "InDesign 16.4", true},
      {"indesign", "18.2", "indesign 18.9.9", true},
      {"indesign", "18.2", "InCopy 17.0.0", false},
      {"incopy", "18.2", "InCopy 17", true},
      {"indesign", "18.2", "", true},
      {"indesign", "18.2", "InDesign", true},
      {"indesign", "18.2", "InDesign x.1", true},
      {"indesign", "18.2", longWord + " 1.0", false},
      {"indesign", "18.2", "InDesign 99999999999999999999.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creator.substr(0, 40));
    HostSession::SetApplicationName(c.application);
    HostSession::SetApplicationVersion(c.running);
    EXPECT_EQ(static_cast<bool>(utils_->CompareCreatorVersion(PMString(c.creator))), c.passes);
  }
  // An application name the service does not know gives an empty version text.
  HostSession::SetApplicationName("photo tool");
  EXPECT_TRUE(utils_->GetAppVersionString().IsEmpty());
}

TEST_F(IdentityTest, ALocalRegionListGivesTheVersionLimits) {
  const std::string folder = CJobFileManager::GetWorkFolderPath().GetUTF8String();
  std::filesystem::create_directories(folder);
  qztest::WriteFile(std::filesystem::path(folder) / "regions.xml",
                    "<regions><CCPIVersion><minVersion>2.1.0</minVersion><recVersion>2.4.1</recVersion>"
                    "</CCPIVersion></regions>");
  // Both start with a marker value, so a call that writes nothing can be told from one that reads
  // the list.
  PMString minVersion("keep"), recVersion("keep");
  utils_->GetPluginVersionLimits(minVersion, recVersion);
  EXPECT_EQ(minVersion.GetUTF8String(), "2.1.0");
  EXPECT_EQ(recVersion.GetUTF8String(), "2.4.1");

  qztest::WriteFile(std::filesystem::path(folder) / "regions.xml", "<regions/>");
  PMString unchanged("keep");
  utils_->GetPluginVersionLimits(unchanged, recVersion);
  EXPECT_EQ(unchanged.GetUTF8String(), "keep") << "no limits in the list leaves the caller's values";
}

}  // namespace
