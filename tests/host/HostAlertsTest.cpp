/*
 * Checks how alerts are answered from a script and what is recorded about them. A shown alert
 * takes the answer at the front of the queue, then the default answer if one is set, then its own
 * default button. An alert raised while alerts are switched off leaves the queue alone but is
 * still recorded. Queue, default answer and record are shared by all callers, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostAlerts.h"

namespace {

using HostAlerts::Answer;

class HostAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override { HostAlerts::Reset(); }
  void TearDown() override { HostAlerts::Reset(); }

  // Three buttons make 0 to 2 the valid answers, so the tests can use 5 and 7 as buttons the alert
  // lacks.
  static int32 AskSave(int32 defaultButton = 0) {
    return HostAlerts::ShowAlert("Save", "Save changes?", 40400, {"Save", "Discard", "Cancel"}, defaultButton);
  }
};

// In the first three calls the alert's default button differs from the expected answer, which
// shows where the answer came from: 2 against a default of 1, then 1 against 0, then 0 against 1.
TEST_F(HostAlertsTest, ScriptedAnswersComeFirstInOrderThenTheDefaultAnswer) {
  HostAlerts::QueueAnswer({2, {}});
  HostAlerts::QueueAnswer({1, {}});
  HostAlerts::SetDefaultAnswer({0, {}});
  EXPECT_EQ(AskSave(1), 2);
  EXPECT_EQ(AskSave(0), 1);
  EXPECT_EQ(HostAlerts::CountQueuedAnswers(), 0);
  EXPECT_EQ(AskSave(1), 0) << "the default answer outranks the alert's default button";
  HostAlerts::ClearPolicy();
  EXPECT_EQ(AskSave(1), 1) << "with no policy the alert's default button answers";
}

TEST_F(HostAlertsTest, WithoutAPolicyTheDefaultButtonAnswers) {
  struct Case {
    const char* name;
    int32 answer;
    int32 expected;
  };
  // The alerts run while this table is being built, all of them before the first comparison. A
  // default button of 7 on a three-button alert falls back to button 0.
  const Case cases[] = {
      {"plain alert", HostAlerts::ShowAlert("Note", "Done.", 60400), 0},
      {"default button", AskSave(2), 2},
      {"default out of range", AskSave(7), 0},
      {"yes/no/cancel", HostAlerts::AskYesNoCancel("Q", "Proceed?"), HostAlerts::kYes},
      {"yes/no/cancel defaulting to no", HostAlerts::AskYesNoCancel("Q", "Proceed?", 0, HostAlerts::kNo),
       HostAlerts::kNo},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, c.expected) << c.name;
}

TEST_F(HostAlertsTest, EveryAlertIsRecordedWithItsAnswer) {
  HostAlerts::QueueAnswer({HostAlerts::kNo, {}});
  HostAlerts::AskYesNoCancel("Check in", "Check the job in?", 64180);
  // The queue is empty by now, so this alert is answered without a script. It passes only a
  // message; the title "Error" and the single button checked below come from the alert code.
  CAlert::ErrorAlert("Server unreachable");
  const auto record = HostAlerts::GetRecord();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].kind, HostAlerts::Kind::kYesNoCancel);
  EXPECT_EQ(record[0].title, "Check in");
  EXPECT_EQ(record[0].message, "Check the job in?");
  EXPECT_EQ(record[0].dialogID, 64180);
  EXPECT_EQ(record[0].button, HostAlerts::kNo);
  EXPECT_TRUE(record[0].shown);
  EXPECT_EQ(record[1].title, "Error");
  EXPECT_EQ(record[1].message, "Server unreachable");
  ASSERT_EQ(record[1].buttons.size(), 1u);
  HostAlerts::ClearRecord();
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(HostAlertsTest, TextPromptTakesTheScriptedTextOnlyOnOK) {
  struct Case {
    const char* name;
    std::optional<Answer> scripted;
    bool16 ok;
    const char* text;
  };
  // The text changes only when OK comes with a scripted text; in the other rows "draft" stays,
  // both in the caller's string and in the record.
  const Case cases[] = {
      {"no policy keeps the offered text", std::nullopt, kTrue, "draft"},
      {"OK with a text", Answer{HostAlerts::kOK, PMString("final")}, kTrue, "final"},
      {"OK without a text", Answer{HostAlerts::kOK, {}}, kTrue, "draft"},
      {"cancel ignores the text", Answer{HostAlerts::kTextCancel, PMString("final")}, kFalse, "draft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty queue and record, so that the record size of 1 holds for
    // every row.
    HostAlerts::Reset();
    if (c.scripted) HostAlerts::QueueAnswer(*c.scripted);
    PMString text("draft");
    EXPECT_EQ(HostAlerts::PromptForText("Name", "Job name:", 63870, &text), c.ok);
    EXPECT_EQ(text, c.text);
    ASSERT_EQ(HostAlerts::GetRecord().size(), 1u);
    EXPECT_EQ(HostAlerts::GetRecord()[0].text, c.text);
  }
}

TEST_F(HostAlertsTest, SwitchedOffAlertsAreRecordedUnshownAndLeaveTheScriptAlone) {
  HostAlerts::QueueAnswer({2, {}});
  CAlert::SetShowAlerts(kFalse);
  EXPECT_EQ(AskSave(1), 1);
  // The switch has to go back on before the second call, which then finds the queued 2 untouched.
  CAlert::SetShowAlerts(kTrue);
  EXPECT_EQ(AskSave(1), 2) << "the scripted answer was kept for a shown alert";
  const auto record = HostAlerts::GetRecord();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_FALSE(record[0].shown);
  EXPECT_TRUE(record[1].shown);
}

TEST_F(HostAlertsTest, AScriptedButtonTheAlertLacksIsReportedAndTheDefaultAnswers) {
  HostAlerts::QueueAnswer({5, {}});
  // Capturing must begin before the alert is raised, since the report is written during the call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(AskSave(1), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Save"), std::string::npos);
}

TEST_F(HostAlertsTest, AlertsFromSeveralThreadsEachTakeOneAnswer) {
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  // Queues 4 * 50 = 200 answers, one for each alert. They are button 1 while the alerts default to
  // button 0, so an alert that missed its answer lowers its thread's count.
  for (int i = 0; i < kThreads * kEach; ++i) HostAlerts::QueueAnswer({1, {}});
  std::vector<std::thread> threads;
  std::vector<int> ones(kThreads, 0);
  // Each thread writes only its own element of ones, which was sized beforehand, so the counts
  // need no lock. They are read after every thread has been joined.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&ones, t] {
      for (int i = 0; i < kEach; ++i) ones[t] += AskSave(0) == 1 ? 1 : 0;
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(ones[t], kEach);
  EXPECT_EQ(HostAlerts::GetRecord().size(), size_t(kThreads * kEach));
  EXPECT_EQ(HostAlerts::CountQueuedAnswers(), 0);
}

}  // namespace
