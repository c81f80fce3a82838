// Whether a script's value suits a custom metadata field of a job: the field
// is found among those of the job's profile, and its data type decides which
// script value types it takes.
#include <gtest/gtest.h>

#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"
#include "ScriptData.h"

namespace {

// Loads a small configuration and one job, then asks whether a script value of a given type suits
// a named field of that job. The path runs from the job ID to the job's profile, from there to the
// fields whose DNARef names that profile, and from the field's dataType to the script types it
// takes. Six fields belong to Story and Credit belongs to Image, so a single Story job covers both
// accepted and refused fields. The configuration and the job both have to be in the workspace
// before the first question, which SetUp sees to.
const char* const kConfiguration = R"(<ServerResponse><success>true</success>
<dnaList>
  <DNATO><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></DNATO>
  <DNATO><name>Image</name><uniqueIdentifier>P-IMG</uniqueIdentifier></DNATO>
</dnaList>
<cmdfList>
  <CMDFieldTO><name>Section</name><uniqueIdentifier>F-1</uniqueIdentifier><dataType>1</dataType>
    <DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></CMDFieldTO>
  <CMDFieldTO><name>Pages</name><uniqueIdentifier>F-2</uniqueIdentifier><dataType>3</dataType>
    <DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></CMDFieldTO>
  <CMDFieldTO><name>Price</name><uniqueIdentifier>F-3</uniqueIdentifier><dataType>4</dataType>
    <DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></CMDFieldTO>
  <CMDFieldTO><name>Approved</name><uniqueIdentifier>F-4</uniqueIdentifier><dataType>6</dataType>
    <DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></CMDFieldTO>
  <CMDFieldTO><name>Photo</name><uniqueIdentifier>F-5</uniqueIdentifier><dataType>10</dataType>
    <DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></CMDFieldTO>
  <CMDFieldTO><name>Unknown kind</name><uniqueIdentifier>F-6</uniqueIdentifier><dataType>99</dataType>
    <DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></CMDFieldTO>
  <CMDFieldTO><name>Credit</name><uniqueIdentifier>F-7</uniqueIdentifier><dataType>1</dataType>
    <DNARef><r><name>Image</name><uniqueIdentifier>P-IMG</uniqueIdentifier></r></DNARef></CMDFieldTO>
</cmdfList>
</ServerResponse>)";

// Each test starts with kConfiguration parsed and one stored job, J1, that uses the Story profile.
class ScriptValueTypeTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(configuration_);
    configuration_->ParseConfigurationData(kConfiguration);
    InterfacePtr<IQZJobsModel> jobs(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    ASSERT_TRUE(jobs);
    CQZJobTO story;
    story.SetJobID("J1");
    // Name and ID repeat the Story entry of kConfiguration; this reference is what connects J1 to
    // the fields listed for that profile.
    story.GetDnaRefTo()->SetDnaRefName("Story");
    story.GetDnaRefTo()->SetDnaRefID("P-STORY");
    jobs->UpdateJobs(K2Vector<CQZJobTO>{story});
  }
  InterfacePtr<IQZConfigurationData> configuration_ = qztest::WorkspaceData<IQZConfigurationData>();
};

TEST_F(ScriptValueTypeTest, EachFieldTypeTakesItsScriptValueTypes) {
  using T = ScriptData;
  struct Case {
    const char* field;
    ScriptData::ScriptDataType type;
    bool16 valid;
  };
  // Number fields take both number types: Pages (dataType 3) and Price (dataType 4) accept
  // kInteger as well as kReal. Approved refuses kInteger, so a number does not pass for a boolean,
  // and Photo takes a single object but no list. A dataType without a known meaning, 99 here,
  // refuses even a string.
  const Case cases[] = {
      {"Section", T::kString, kTrue},         {"Section", T::kInteger, kFalse},
      {"Pages", T::kInteger, kTrue},          {"Pages", T::kReal, kTrue},
      {"Pages", T::kString, kFalse},          {"Price", T::kReal, kTrue},
      {"Price", T::kInteger, kTrue},          {"Approved", T::kBoolean, kTrue},
      {"Approved", T::kString, kFalse},       {"Approved", T::kInteger, kFalse},
      {"Photo", T::kObject, kTrue},           {"Photo", T::kObjectReference, kTrue},
      {"Photo", T::kList, kFalse},            {"Unknown kind", T::kString, kFalse},
      {"Credit", T::kString, kFalse},  // another profile's field
      {"section", T::kString, kFalse},  // names compare with case
      {"Nowhere", T::kString, kFalse},
  };
  for (const Case& c : cases) {
    // The ScriptData is built from a type alone, with no value set, so the verdict rests on the
    // type.
    EXPECT_EQ(configuration_->IsValidCustomMetaDataValue("J1", c.field, ScriptData(c.type)), c.valid)
        << c.field << " with type " << c.type;
  }
  // The presence check follows the same profile rule: Credit exists in the configuration but is
  // not a field of J1.
  EXPECT_TRUE(configuration_->HasCustomMetaDataField("J1", "Photo"));
  EXPECT_FALSE(configuration_->HasCustomMetaDataField("J1", "Credit"));
  EXPECT_FALSE(configuration_->IsValidCustomMetaDataValue("J-unknown", "Section", ScriptData(T::kString)))
      << "a job without profile has no fields";
}

}  // namespace
