#pragma once
// Helpers of the UI tests: a host session with the UI's string table, and the
// model log the UI's entries end up in.
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace qzuitest {

// The UI plug-in's strings, registered once per test binary.
void RegisterUIStrings();

// A session with its own documents folder, the UI's strings and the virtual
// clock.
class UISessionTest : public qztest::SessionTest {
 protected:
  UISessionTest();
  // The lines of the model's log in this test's documents folder.
  std::vector<std::string> ModelLogLines() const;
};

}  // namespace qzuitest
