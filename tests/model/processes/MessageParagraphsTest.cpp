// The messages the model builds from a reason and what follows it (the jobs
// it concerns, what became of them): the message dialog shows the text as
// it is given, so the reason stands as a paragraph of its own, set apart
// from the rest by a blank line, and a list under it keeps its lines
// together. A reason that is missing leaves no empty paragraph behind.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CQZMXmlUtils.h"
#include "ProcessHarness.h"
#include "QZCheckInOutcome.h"
#include "QZLostUpload.h"

namespace qztest {
namespace {

std::string Text(const char* key) { return HostStrings::Translate(PMString(key)).GetUTF8String(); }

class MessageParagraphsTest : public ProcessTest {
 protected:
  // The one message the person was shown (a message of the background
  // shows at the loop's next turn).
  std::string Shown() {
    const ProcessRun run = Pump();
    return run.alerts.size() == 1 ? run.alerts[0].message.GetUTF8String()
                                  : "(" + std::to_string(run.alerts.size()) + " messages)";
  }
};

TEST_F(MessageParagraphsTest, TheReasonIsAParagraphOfItsOwnAboveTheJobsItConcerns) {
  PutHeldJob("7401", "Quay Story");
  PutHeldJob("7402", "Ferry Times");
  K2Vector<PMString> ids;
  ids.push_back("7401");
  ids.push_back("7402");
  const struct {
    const char* what;
    std::function<std::string()> told;
    std::string expected;
  } cases[] = {
      {"jobs not checked in",
       [] {
         K2Vector<PMString> lines;
         lines.push_back("Quay Story: Refused");
         lines.push_back("Ferry Times: Locked");
         return qzcheckin::FailureSummary(lines).GetUTF8String();
       },
       Text("0x1a4f00kQZMCheckInFailedJobsMsgKey") + "\n\nQuay Story: Refused\nFerry Times: Locked"},
      {"a check-in list stopped",
       [this, &ids] {
         const std::runtime_error error(utils_->GetErrorResponse("Disk full", 5013).GetUTF8String());
         return CQZMXmlUtils::GetMessage(utils_->BuildCheckinAbortedMessage(0, ids, error)).GetUTF8String();
       },
       "Disk full\n\n" + Text("0x1a4f00kCheckinAbortedMsgKey") + " Quay Story, Ferry Times"},
      {"a check-in list stopped after its last job: the reason alone",
       [this, &ids] {
         const std::runtime_error error(utils_->GetErrorResponse("Disk full", 5013).GetUTF8String());
         return CQZMXmlUtils::GetMessage(utils_->BuildCheckinAbortedMessage(2, ids, error)).GetUTF8String();
       },
       "Disk full"},
      {"an upload whose answer was lost",
       [this] {
         qzjobs::TellOnItsOwn("It is not known whether the file was saved.", "Quay Story");
         return Shown();
       },
       "It is not known whether the file was saved.\n\nQuay Story"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.told(), c.expected);
  }
}

}  // namespace
}  // namespace qztest
