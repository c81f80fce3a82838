// The UI plug-in's script method and property, called from JavaScript on the
// host's engine as a script author calls them: the text a script speaks is
// shown to the user as it is; the response is read, never written.
#include <gtest/gtest.h>

#include <string>

#include "HostAlerts.h"
#include "HostScripts.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace ui_script_provider_test {

class UIScriptProviderTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override { HostAlerts::Reset(); }
  void TearDown() override { HostAlerts::Reset(); }
  static HostScripts::Result Run(const std::string& script) {
    return HostScripts::RunJavaScript(PMString::Verbatim(script));
  }
};

TEST_F(UIScriptProviderTest, SpeakShowsTheScriptsTextAsItIs) {
  const HostScripts::Result r = Run("app.speak('0x1aa100kQZUIDeleteJobDialogTitleKey & <b>')");
  EXPECT_EQ(r.error, kSuccess) << r.value.GetUTF8String();
  const auto record = HostAlerts::GetRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].message.GetUTF8String(), "0x1aa100kQZUIDeleteJobDialogTitleKey & <b>") << "not translated";

  HostAlerts::ClearRecord();
  EXPECT_NE(Run("app.speak()").error, kSuccess) << "nothing to say is the script's error";
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(UIScriptProviderTest, TheResponseIsReadNeverWritten) {
  EXPECT_EQ(Run("app.response").value.GetUTF8String(), "Hello back to you");
  const HostScripts::Result write = Run("app.response = 'changed'");
  EXPECT_EQ(write.error, 1) << "the write is refused: " << write.value.GetUTF8String();
  EXPECT_EQ(Run("try { app.response = 'changed'; } catch (e) {} app.response").value.GetUTF8String(),
            "Hello back to you");
}

}  // namespace ui_script_provider_test
