#include "UITestSupport.h"

#include "HostClock.h"

void RegisterQuzaraUIStrings();

namespace qzuitest {

void RegisterUIStrings() {
  static const bool registered = (RegisterQuzaraUIStrings(), true);
  (void)registered;
}

UISessionTest::UISessionTest() {
  RegisterUIStrings();
  HostClock::UseVirtualClock();
}

std::vector<std::string> UISessionTest::ModelLogLines() const {
  return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
}

}  // namespace qzuitest
