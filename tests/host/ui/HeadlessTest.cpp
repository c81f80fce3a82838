// Without the UI back end the widget model works alone and no UI toolkit is
// in the process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "HostUI.h"
#include "HostUIUser.h"

namespace {

TEST(HeadlessUITest, NoToolkitIsLoadedAndNothingIsShown) {
  EXPECT_EQ(HostUI::GetBackend(), nullptr);
  EXPECT_FALSE(HostUIUser::Screenshot("/dev/null"));
  // Runs after the scenario cases of this binary when sharded alike; either
  // way nothing here may have pulled Qt in.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) EXPECT_EQ(line.find("libQt6"), std::string::npos) << line;
}

}  // namespace
