// The server configuration held on the workspace: a first load, a refresh
// that carries only part of it, and the queries over what is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IQZConfigurationData.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

namespace {

// Feeds XML replies to the configuration object on the workspace and checks what its queries then
// return. SetUp clears that shared object and parses this reply, so the counts and identifiers
// asserted in the tests are those written here. Several entries exist for edge cases: a child
// reference to a profile that is not listed, an extension with an empty MIME type and an extension
// listed twice. The first test goes on to parse a partial reply and a malformed one, while the
// others just query the first load.
const char* const kFirstLoad = R"(<ServerResponse><success>true</success>
<dnaList>
  <DNATO><name>Folder</name><uniqueIdentifier>P-FOLD</uniqueIdentifier>
    <childDNARefTOs><ref><name>Article</name><uniqueIdentifier>P-ART</uniqueIdentifier></ref>
      <ref><name>Gone</name><uniqueIdentifier>P-GONE</uniqueIdentifier></ref></childDNARefTOs>
    <workflowRefTO><name>Editorial</name><uniqueIdentifier>WF-1</uniqueIdentifier></workflowRefTO>
    <showProfileOnTop>true</showProfileOnTop></DNATO>
  <DNATO><name>Article</name><uniqueIdentifier>P-ART</uniqueIdentifier><vornithComponentType>3</vornithComponentType>
    <allChildProfilesSetting>true</allChildProfilesSetting></DNATO>
</dnaList>
<cmdfList>
  <CMDFieldTO><name>Section</name><uniqueIdentifier>F-1</uniqueIdentifier><visible>true</visible></CMDFieldTO>
</cmdfList>
<wfList>
  <WorkflowTO><name>Editorial</name><uniqueIdentifier>WF-1</uniqueIdentifier><workflowStatusTOList>
    <WorkflowStatusTO><name>Draft step</name><uniqueIdentifier>WS-1</uniqueIdentifier>
      <statusTORef><name>Draft</name><uniqueIdentifier>S-draft</uniqueIdentifier></statusTORef></WorkflowStatusTO>
  </workflowStatusTOList></WorkflowTO>
</wfList>
<statusList><StatusTO><name>Draft</name><uniqueIdentifier>S-draft</uniqueIdentifier></StatusTO>
  <StatusTO><name>In%20Review</name><uniqueIdentifier>S-review</uniqueIdentifier></StatusTO></statusList>
<compressableTypes>
  <type><extension>jpg</extension><mimeType>image/jpeg</mimeType></type>
  <type><extension>png</extension><mimeType></mimeType></type>
  <type><extension>pdf</extension><mimeType>application/pdf</mimeType></type>
  <type><extension>pdf</extension><mimeType>application/x-pdf</mimeType></type>
</compressableTypes>
<tenantInfo><name>Daily%20News</name><uniqueIdentifier>7</uniqueIdentifier><kind>3</kind>
  <overviewEnabled>true</overviewEnabled></tenantInfo>
<latestUpdated>1767225600000</latestUpdated>
</ServerResponse>)";

using qztest::U8;

class ConfigurationDataTest : public qztest::SessionTest {
 protected:
  // The reset has to come before the parse. A parse replaces just the parts a reply carries, so
  // anything already held could otherwise survive and upset the counts.
  void SetUp() override {
    ASSERT_TRUE(configuration_);
    configuration_->ResetConfigurationData();
    configuration_->ParseConfigurationData(kFirstLoad);
  }
  InterfacePtr<IQZConfigurationData> configuration_ =
      qztest::WorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA);
};

TEST_F(ConfigurationDataTest, AFirstLoadFillsEverythingAndARefreshReplacesOnlyWhatItCarries) {
  EXPECT_EQ(configuration_->GetDNAList().size(), 2u);
  EXPECT_EQ(configuration_->GetWorkflowList().size(), 1u);
  const K2Vector<CQZStatusTO> statuses = configuration_->GetStatusList();
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(U8(statuses[0].GetName()), "Draft");
  EXPECT_EQ(U8(statuses[1].GetName()), "In Review") << "names come URL-encoded";
  EXPECT_EQ(U8(statuses[1].GetID()), "S-review");
  // The value does not fit in 32 bits, so this also checks that the stamp is kept as a 64-bit
  // number.
  EXPECT_EQ(configuration_->GetLatestUpdated(), 1767225600000LL);
  const CQZTenantInfoTO tenant = configuration_->GetTenantInfo();
  EXPECT_EQ(U8(tenant.GetName()), "Daily News");
  EXPECT_EQ(tenant.GetKind(), 3);
  EXPECT_TRUE(tenant.IsOverviewEnabled());

  // The reply has an empty profile list, a newer stamp and no tenant element. The two profiles and
  // tenant "7" must therefore survive while the stamp changes.
  configuration_->ParseConfigurationData(
      "<ServerResponse><dnaList/><latestUpdated>1767225700000</latestUpdated></ServerResponse>");
  EXPECT_EQ(configuration_->GetDNAList().size(), 2u) << "an empty container keeps the profiles";
  EXPECT_EQ(configuration_->GetLatestUpdated(), 1767225700000LL);
  EXPECT_EQ(U8(configuration_->GetTenantInfo().GetID()), "7");

  // Text that cannot be parsed must leave the held data as it was. The reset comes afterwards, so
  // there is still something for it to clear.
  configuration_->ParseConfigurationData("not XML");
  EXPECT_EQ(configuration_->GetLatestUpdated(), 1767225700000LL);
  configuration_->ResetConfigurationData();
  EXPECT_TRUE(configuration_->GetDNAList().empty());
  EXPECT_TRUE(configuration_->GetTenantInfo().GetID().IsEmpty());
}

TEST_F(ConfigurationDataTest, CompressionAndMimeTypesFollowTheListedExtensions) {
  struct Case {
    const char* file;
    bool compress;
    const char* mime;
  };
  // Extensions match without regard to case: "photo.JPG" finds the "jpg" entry. "INDD" is
  // compressible although the reply does not list it, and has no MIME type. "png" is listed with
  // an empty MIME type and is not compressible. "pdf" is listed twice, and the first entry
  // supplies the type.
  for (const Case& c : {Case{"layout.INDD", true, ""}, Case{"photo.JPG", true, "image/jpeg"},
                        Case{"icon.png", false, ""}, Case{"a.pdf", true, "application/pdf"},
                        Case{"notes.txt", false, ""}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(static_cast<bool>(configuration_->CanCompress(c.file)), c.compress);
    EXPECT_EQ(U8(configuration_->GetMimeType(c.file)), c.mime);
  }
}

TEST_F(ConfigurationDataTest, ProfileStatusAndFieldQueries) {
  // An empty parent identifier stands for no parent and gives both loaded profiles.
  EXPECT_EQ(configuration_->GetAllowedChildProfiles("").size(), 2u);
  EXPECT_EQ(configuration_->GetAllowedChildProfiles("P-ART").size(), 2u) << "all children allowed";
  // P-FOLD refers to P-ART and P-GONE, but the profile list has no P-GONE, so one child is left.
  const K2Vector<CQZDNATO> children = configuration_->GetAllowedChildProfiles("P-FOLD");
  ASSERT_EQ(children.size(), 1u) << "a child reference without a profile is dropped";
  EXPECT_EQ(U8(children[0].GetDNA_ID()), "P-ART");
  EXPECT_EQ(configuration_->GetVornithComponentType("P-ART"), 3);
  // An unknown profile gives -1, which keeps it apart from a real type such as the 3 of P-ART.
  EXPECT_EQ(configuration_->GetVornithComponentType("nobody"), -1);
  EXPECT_EQ(configuration_->GetShowOnTopProfiles().size(), 1u);

  // The lookup goes from the profile to its workflow and then to the step: P-FOLD names WF-1,
  // whose step WS-1 refers to S-draft. P-ART names no workflow, so the same step identifier gives
  // an empty reference there.
  const CQZStatusTORef draft = configuration_->GetStatusRef("P-FOLD", "WS-1");
  EXPECT_EQ(U8(draft.GetID()), "S-draft");
  const CQZStatusTORef none = configuration_->GetStatusRef("P-ART", "WS-1");
  EXPECT_TRUE(none.GetID().IsEmpty() && none.GetName().IsEmpty()) << "no workflow, no status";

  EXPECT_EQ(configuration_->GetCustomMetaDataFields(IQZConfigurationData::kAllFields).size(), 1u);
  EXPECT_TRUE(configuration_->GetCustomMetaDataFields(3).empty());
}

}  // namespace
