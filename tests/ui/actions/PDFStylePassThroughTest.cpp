// Which PDF export style an export-with-style action is performed with: the
// style the action's menu name names, whole, and no style at all when the
// name names none; chosen from the host's menu, as a user exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IDocumentList.h"
#include "InterfacePtr.h"
#include "QZHostPassThrough.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace pdf_style_pass_through_test {

namespace {

struct StyleChoiceCase {
  const char* name;
  const char* actionName;
  std::vector<const char*> styles;
  int32 expected;
};

const StyleChoiceCase kStyleChoiceCases[] = {
    {"ExactName", "[Press Quality]", {"[High Quality Print]", "[Press Quality]"}, 1},
    {"MenuEllipsisLeftOff", "[Press Quality]...", {"[High Quality Print]", "[Press Quality]"}, 1},
    {"MenuEllipsisCharacterLeftOff", "[Press Quality]\xE2\x80\xA6", {"[Press Quality]"}, 0},
    // An earlier style whose name lies inside the action's name is not it.
    {"EarlierSubstringStyleIsNotChosen", "Press Quality Web", {"Press", "Press Quality Web"}, 1},
    {"SubstringOnlyIsNoMatch", "[Press Quality] for the printer", {"[Press Quality]"}, -1},
    {"StyleLongerThanNameIsNoMatch", "Press", {"Press Quality"}, -1},
    {"NoStyles", "[Press Quality]", {}, -1},
    {"EmptyActionNameMatchesNoEmptyStyle", "", {""}, -1},
    {"CaseCounts", "[press quality]", {"[Press Quality]"}, -1},
};

class PDFStyleChoiceTableTest : public ::testing::TestWithParam<StyleChoiceCase> {};

TEST_P(PDFStyleChoiceTableTest, ChoosesTheStyleTheNameNames) {
  const StyleChoiceCase& c = GetParam();
  std::vector<PMString> styles;
  for (const char* style : c.styles) styles.push_back(PMString(style));
  EXPECT_EQ(QZFindPDFStyleForAction(PMString(c.actionName), styles), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PDFStyleChoiceTableTest, ::testing::ValuesIn(kStyleChoiceCases),
                         [](const ::testing::TestParamInfo<StyleChoiceCase>& info) { return info.param.name; });

constexpr ActionID kStyleAction = HostShell::kPDFExportStyleFirstActionID;

class PDFStylePassThroughSessionTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    HostShell::ClearPerformedActions();
    // The host offers its exports only with a document open.
    QueryDocumentList()->NewDoc(PMString("export.indd"));
  }
  void TearDown() override { HostShell::ClearPerformedActions(); }

  // The style the host performed the action with.
  UID PerformedStyleFor(const char* menuName) {
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    if (!actions) {
      ADD_FAILURE() << "no action manager";
      return kInvalidUID;
    }
    PMString name(menuName);
    name.SetTranslatable(kFalse);
    // The host offers its export presets itself: the plug-in keeps the
    // host's state of these actions and sets none.
    actions->AddAction(kHostPDFStyleActionComponentBoss, kStyleAction, name, PMString("KBSCE Other"), 0,
                       IActionManager::kAlwaysEnabled);
    EXPECT_EQ(actions->GetActionComponentBoss(kStyleAction), kQZUIActionComponentBoss)
        << "the plug-in takes the host's export over";
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    if (!menus) {
      ADD_FAILURE() << "no menu manager";
      return kInvalidUID;
    }
    const std::string path = std::string("Main:File:PDF Presets:") + menuName;
    menus->RemoveActionMenuItems(kStyleAction);
    menus->AddMenuItem(kStyleAction, PMString(path.c_str()), 1.0);
    HostShell::ClearPerformedActions();
    // Chosen from the host's menu: the plug-in's component prepares the
    // document and hands the action back to the host's own component.
    if (!HostUIUser::ChooseMenuItem(PMString(path.c_str()))) {
      ADD_FAILURE() << "the menu item could not be chosen";
      return kInvalidUID;
    }
    const auto performed = HostShell::GetPerformedActions();
    if (performed.size() != 1) {
      ADD_FAILURE() << "performed " << performed.size() << " actions";
      return kInvalidUID;
    }
    EXPECT_EQ(performed[0].action, kStyleAction);
    return performed[0].style;
  }
};

// The workspace starts with "[High Quality Print]", "[Press Quality]" and
// "[Smallest File Size]"; the host numbers their UIDs from 100.
TEST_F(PDFStylePassThroughSessionTest, HostPerformsWithTheNamedStyleOrNone) {
  EXPECT_EQ(PerformedStyleFor("[Press Quality]..."), UID(101));
  EXPECT_EQ(PerformedStyleFor("[Smallest File Size]"), UID(102));
  // Names with a style inside them are performed without a style.
  EXPECT_EQ(PerformedStyleFor("[High Quality Print] and [Press Quality]"), kInvalidUID);
  EXPECT_EQ(PerformedStyleFor("Some other export"), kInvalidUID);
}

}  // namespace

}  // namespace pdf_style_pass_through_test
