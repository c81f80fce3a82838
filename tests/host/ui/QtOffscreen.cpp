// Loads the Qt back end the way qzhost --gui does, on the offscreen
// platform, before any case runs.
#include <gtest/gtest.h>

#include <cstdlib>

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
