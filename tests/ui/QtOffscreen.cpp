// Loads the host's Qt back end on the offscreen platform before any case
// runs, so the scripted user's hand works through real Qt widgets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostUI.h"

namespace {

class QtOffscreen : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(HostUI::LoadBackend(&error)) << error;
  }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new QtOffscreen);

}  // namespace
