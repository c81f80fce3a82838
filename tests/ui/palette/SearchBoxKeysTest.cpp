// A jobs panel's search box keys over a box whose text the test sets: which
// keys search, which clear, and when the clear button shows.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "QZSearchBoxKeys.h"

// Compiled in one batch with other test files: its names stay its own.
namespace search_box_keys_test {

class FakeBox : public QZSearchBoxKeys {
 public:
  bool controller = true;
  std::string text;
  bool clearShown = false;
  int32 failuresLeft = 0;
  std::vector<std::string> calls;

 protected:
  bool HasController() override { return controller; }
  PMString Text() override { return PMString(text.c_str()); }
  void SearchJobs(const PMString& t) override {
    if (failuresLeft > 0) {
      --failuresLeft;
      throw std::runtime_error("session expired");
    }
    calls.push_back("Search " + t.GetUTF8String());
  }
  void ClearSearchBox() override {
    text.clear();
    clearShown = false;
    calls.push_back("Clear");
  }
  void ShowClearButton(bool show) override { clearShown = show; }
  bool TypeKey() override {
    calls.push_back("Type");
    return true;
  }
  bool BaseKeyUp() override { return false; }
  bool HandleException(const std::exception&, int32 attempt) override {
    calls.push_back("HandleException " + std::to_string(attempt));
    return true;
  }
};

TEST(SearchBoxKeysTest, ReturnAndEnterSearchEscapeClearsOtherKeysType) {
  struct Case {
    const char* name;
    VirtualKey key;
    bool controller;
    bool handled;
    std::vector<std::string> calls;
  } const cases[] = {
      {"Return", kVirtualReturnKey, true, true, {"Search front"}},
      {"Enter", kVirtualEnterKey, true, true, {"Search front"}},
      {"Escape, left to the host as well", kVirtualEscapeKey, true, false, {"Clear"}},
      {"a character", kVirtualNullKey, true, true, {"Type"}},
      {"no panel", kVirtualReturnKey, false, false, {}},
  };
  for (const Case& c : cases) {
    FakeBox box;
    box.text = "front";
    box.controller = c.controller;
    EXPECT_EQ(box.KeyDown(c.key), c.handled) << c.name;
    EXPECT_EQ(box.calls, c.calls) << c.name;
  }
  FakeBox renewed;
  renewed.text = "front";
  renewed.failuresLeft = 1;
  EXPECT_TRUE(renewed.KeyDown(kVirtualReturnKey));
  EXPECT_EQ(renewed.calls, (std::vector<std::string>{"HandleException 0", "Search front"}));
  // Refused again right after the renewal: told once more, and the key ends.
  FakeBox refused;
  refused.text = "front";
  refused.failuresLeft = 5;
  EXPECT_FALSE(refused.KeyDown(kVirtualReturnKey));
  EXPECT_EQ(refused.calls, (std::vector<std::string>{"HandleException 0", "HandleException 1"}));
}

TEST(SearchBoxKeysTest, TheClearButtonFollowsTheText) {
  FakeBox box;
  box.text = "f";
  box.KeyUp();
  EXPECT_TRUE(box.clearShown) << "the first character shows it";
  box.text = "";
  box.KeyUp();
  EXPECT_FALSE(box.clearShown) << "deleting the last hides it";
}

}  // namespace search_box_keys_test
