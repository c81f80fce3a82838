// A jobs panel's selection read back as job IDs or node paths, with and
// without children, and rows selected by job ID or node path; over a real
// panel (its own jobs model, jobs controller and tree) on a stand-in server.
#include <gtest/gtest.h>

#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobTreePlaces.h"
#include "ITreeViewController.h"
#include "ITreeViewTopRows.h"
#include "JobRoutes.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "ITextControlData.h"
#include "QZUIPaletteIDs.h"
#include "QZUISelectionHold.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_selection_test {

namespace {

K2Vector<PMString> Texts(std::initializer_list<const char*> items) {
  K2Vector<PMString> texts;
  for (const char* item : items) texts.push_back(PMString(item));
  return texts;
}

// A child of 101 as the server lists it, with its path.
std::string Child(const std::string& id) {
  std::string xml = qztest::JobXml(id, "", "S-draft");
  xml.insert(xml.rfind("</modelObjectTO>"),
             "<details><jobPath><ReferenceTO><name>Job 101</name><uniqueIdentifier>101</uniqueIdentifier>"
             "</ReferenceTO></jobPath></details>");
  return xml;
}

// The panel lists 101 (with children 201 and 202 on the server) and 102.
class JobSelectionTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer([children = ChildrenXml()](qzserver::StandInServer& server) {
      server.AddGet(qzserver::kJobChildrenPath, [children](const qzserver::Request&, qzserver::Response& response) {
        qzserver::Envelope envelope;
        envelope.resultList = children;
        response.SetEnvelope(envelope);
      });
    });
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model);
    std::string parent = qztest::JobXml("101", "", "S-draft");
    parent.insert(parent.rfind("</modelObjectTO>"), "<details><hasSubJobs>true</hasSubJobs></details>");
    model->Create(PMString("<ServerResponse><success>true</success><resultList>" + parent +
                           qztest::JobXml("102", "", "S-draft") + "</resultList></ServerResponse>"));
    model->GetJobCount(PMString("101"), kTrue);  // the row of 101 was opened
  }
  virtual std::string ChildrenXml() const { return Child("201") + Child("202"); }
  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
};

// 102 is listed twice: at the top and inside 101 ("102@101").
class JobListedTwiceTest : public JobSelectionTest {
 protected:
  std::string ChildrenXml() const override { return Child("201") + Child("102"); }
};

TEST_F(JobSelectionTest, SelectionAsIDsAndPathsWithAndWithoutChildren) {
  controller_->SelectJobsByNodeIDs(Texts({"101", "202@101"}), 0);
  struct Case {
    int16 withChildren, bareIDs;
    K2Vector<PMString> expected;
  } const cases[] = {
      {0, 0, Texts({"101", "202@101"})},
      {0, 1, Texts({"101", "202"})},
      {1, 1, Texts({"101", "201", "202", "202"})},  // a selected child comes twice
      {1, 0, Texts({"101", "201", "202", "202@101"})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(controller_->GetSelectedJobs(c.withChildren, c.bareIDs), c.expected) << c.withChildren << c.bareIDs;
  EXPECT_TRUE(controller_->IsJobSelected(PMString("202@101")));
  EXPECT_FALSE(controller_->IsJobSelected(PMString("202"))) << "a node path, not a job ID";
  EXPECT_TRUE(controller_->AnyJobSelected());
  EXPECT_EQ(controller_->GetSelectedJobNames(), Texts({"Job 101", "Job 202"}));
}

TEST_F(JobSelectionTest, SelectJobsReplacesTheSelection) {
  controller_->SelectJobsByNodeIDs(Texts({"101"}), 0);
  controller_->SelectJobs(Texts({"102", "201"}), 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"102", "201@101"}));
  controller_->SelectJob(PMString("101"), 0, 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"102", "201", "101"}));
  controller_->SelectJob(PMString("101"), 0, 1);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"101"}));
  controller_->SelectJobs(K2Vector<PMString>(), 0);
  EXPECT_TRUE(controller_->GetSelectedJobs(0, 1).empty());
  EXPECT_FALSE(controller_->AnyJobSelected());
}

TEST_F(JobSelectionTest, LoggedOutTheSelectionIsEmptyButNamesRemain) {
  controller_->SelectJobsByNodeIDs(Texts({"102"}), 0);
  ASSERT_TRUE(utils_->Logout());
  EXPECT_TRUE(controller_->GetSelectedJobs(0, 1).empty());
  EXPECT_FALSE(controller_->AnyJobSelected());
  EXPECT_EQ(controller_->GetSelectedJobNames(), Texts({"Job 102"}));
}

TEST_F(JobSelectionTest, NodePathOfAJobFollowsItsParents) {
  EXPECT_EQ(CJobsPanelUtils::MakeJobID(PMString("101"), panel_), PMString("101"));
  EXPECT_EQ(CJobsPanelUtils::MakeJobID(PMString("202"), panel_), PMString("202@101"));
}

std::string ListOf(const std::string& jobs) {
  return "<ServerResponse><success>true</success><resultList>" + jobs + "</resultList></ServerResponse>";
}

// The panel's list is replaced between two selections: a job no longer
// listed is not selected, by job ID or by node path, and a new one is.
TEST_F(JobSelectionTest, AJobGoneFromTheListIsNotSelectedAgain) {
  controller_->SelectJobs(Texts({"102", "101"}), 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"102", "101"}));
  InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
  model->Create(PMString(ListOf(qztest::JobXml("101", "", "S-draft") + qztest::JobXml("103", "", "S-draft"))));
  controller_->SelectJobs(Texts({"102", "103", "101"}), 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"103", "101"}));
  controller_->SelectJobsByNodeIDs(Texts({"102", "103"}), 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"103"}));
}

// Jobs selected by ID keep their rows' order as the list changes under
// them: the order shown follows the list as it is now (sorted by name), not
// as it stood when they were selected.
TEST_F(JobSelectionTest, SelectedJobsFollowTheListsNewOrder) {
  InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
  InterfacePtr<ITreeViewController> selection(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID),
                                              IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(model && selection);
  auto shownOrder = [&] {
    std::vector<std::string> ids;
    for (const NodeID& node : selection->GetSelectedItemsDisplayOrder())
      if (const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node)) ids.push_back(job->GetPath().GetUTF8String());
    return ids;
  };
  // The jobs 101, 102 and 103 under these names.
  auto listNamed = [](std::initializer_list<const char*> names) {
    std::string jobs;
    int id = 101;
    for (const char* name : names) {
      std::string job = qztest::JobXml(std::to_string(id), "", "S-draft");
      const std::string given = "<name>Job " + std::to_string(id++) + "</name>";
      const size_t at = job.find(given);
      if (at != std::string::npos) job.replace(at, given.size(), std::string("<name>") + name + "</name>");
      jobs += job;
    }
    return PMString(ListOf(jobs));
  };
  model->Create(listNamed({"Job 101", "Job 102", "Job 103"}));
  controller_->SelectJobs(Texts({"103", "102"}), 0);
  ASSERT_EQ(shownOrder(), (std::vector<std::string>{"102", "103"}));

  struct Case {
    const char* change;
    PMString list;
    std::vector<std::string> order;
  } const cases[] = {
      {"103 sorts first", listNamed({"Job 101", "Job 102", "Aaa"}), {"103", "102"}},
      {"the names as they were", listNamed({"Job 101", "Job 102", "Job 103"}), {"102", "103"}},
      {"102 sorts last", listNamed({"Job 101", "Zzz", "Job 103"}), {"103", "102"}},
  };
  for (const Case& c : cases) {
    model->Create(c.list);
    EXPECT_EQ(shownOrder(), c.order) << c.change;
  }
}

// The tree takes a node its model placed at the top of the list on that
// place's word only while the list stands as it did: a node made before its
// job left the list is not selected, and one whose job stayed while the list
// changed around it is checked the long way and selected. (The nodes are
// moved into the selection: a copy of a node keeps no place.)
TEST_F(JobSelectionTest, ANodeMadeBeforeItsJobLeftTheListIsNotSelected) {
  InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IQZJobTreePlaces> places(panel_.get(), IID_IQZJOBTREEPLACES);
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
  InterfacePtr<ITreeViewTopRows> topRows(tree, IID_ITREEVIEWTOPROWS);
  ASSERT_TRUE(model && places && selection && topRows);
  auto placed = [&](const char* id) {
    int32 index = -1;
    uint64 version = 0;
    auto* node = new QZJobsTONodeID(places->GenerateTreeNodeID(PMString(id), index, version));
    node->SetTopLevelPlace(index, version);
    return NodeID(node);
  };
  std::vector<NodeID> nodes;
  nodes.push_back(placed("101"));
  nodes.push_back(placed("102"));
  EXPECT_TRUE(topRows->IsKnownTopRow(nodes[0]) && topRows->IsKnownTopRow(nodes[1]));
  EXPECT_FALSE(topRows->IsKnownTopRow(QZJobsTONodeID::Create(PMString("102")))) << "a node without a place";

  model->RemoveJobFromRoot(PMString("101"));
  EXPECT_FALSE(topRows->IsKnownTopRow(nodes[0]));
  EXPECT_FALSE(topRows->IsKnownTopRow(nodes[1])) << "the list changed since";
  EXPECT_EQ(selection->SelectNodes(std::move(nodes), kFalse), 1);
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{QZJobsTONodeID::Create(PMString("102"))}));
  EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"102"}));
}

// The tree answers from the jobs of the panel it stands in: moved into
// another panel, it finds that panel's jobs, not those it found before.
TEST_F(JobSelectionTest, ATreeMovedIntoAnotherPanelAnswersFromThatPanelsJobs) {
  InterfacePtr<IControlView> other(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
  InterfacePtr<IQZJobsModel> otherModel(other.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IPanelControlData> otherWidgets(other.get(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(otherModel && otherWidgets);
  otherModel->Create(PMString(ListOf(qztest::JobXml("301", "", "S-draft"))));

  InterfacePtr<IControlView> tree(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID), IID_ICONTROLVIEW);
  InterfacePtr<ITreeViewController> selection(tree.get(), IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(tree && selection);
  EXPECT_TRUE(selection->Select(QZJobsTONodeID::Create(PMString("102")), kFalse));
  EXPECT_FALSE(selection->Select(QZJobsTONodeID::Create(PMString("301")), kFalse));

  InterfacePtr<IPanelControlData> holder(HostWidgets::GetParentWidget(tree.get()), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(holder);
  holder->RemoveWidget(holder->GetIndex(tree.get()));
  otherWidgets->AddWidget(tree.get());
  selection->DeselectAll(kFalse);
  EXPECT_TRUE(selection->Select(QZJobsTONodeID::Create(PMString("301")), kFalse));
  EXPECT_FALSE(selection->Select(QZJobsTONodeID::Create(PMString("102")), kFalse));
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{QZJobsTONodeID::Create(PMString("301"))}));
  otherWidgets->RemoveWidget(otherWidgets->GetIndex(tree.get()));
}


// While a menu's items are worked out the selection is read once: a row
// selected in the tree itself (a click) shows only once the hold ends, one
// selected through the panel at once; a hold inside another ends with the
// outer one, and a session lost on the way leaves no selection.
TEST_F(JobSelectionTest, AHeldSelectionIsReadOnceUntilReleasedOrChangedThroughThePanel) {
  InterfacePtr<ITreeViewController> tree(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID),
                                         IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(tree);
  controller_->SelectJobs(Texts({"101"}), 0);
  {
    const QZUISelectionHold outer(controller_.get());
    EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"101"}));
    tree->Select(QZJobsTONodeID::Create(PMString("102")), kFalse);
    {
      const QZUISelectionHold inner(controller_.get());
      EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"101"})) << "the reading the outer hold began with";
    }
    EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"101"})) << "the outer hold still holds it";
    EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"101", "102"})) << "node paths are read afresh";
    controller_->SelectJobs(Texts({"102"}), 0);
    EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"102"})) << "selected through the panel";
    tree->Select(QZJobsTONodeID::Create(PMString("101")), kFalse);
  }
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"102", "101"})) << "released, the tree is read again";
  const QZUISelectionHold held(controller_.get());
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1).size(), 2u);
  ASSERT_TRUE(utils_->Logout());
  EXPECT_TRUE(controller_->GetSelectedJobs(0, 1).empty());
}

// The menus' and the toolbox's updates hold the panel's selection only while
// they run: a row the user selects after one is seen at once.
TEST_F(JobSelectionTest, AMenuUpdateLetsTheSelectionGoWhenItEnds) {
  class OneAction : public IActionStateList {
   public:
    int32 Length() const override { return 1; }
    ActionID GetNthAction(int32) const override { return kQZUICheckoutActionID; }
    void SetNthActionState(int32, int16 state) override { state_ = state; }
    int16 GetNthActionState(int32) const override { return state_; }
    void SetNthActionName(int32, const PMString&) override {}

   private:
    int16 state_ = 0;
  };
  IControlView* treeView = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewController> tree(treeView, IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(tree);
  for (const ClassID component : {kQZUIActionComponentBoss, kQZUIToolboxActionComponentBoss}) {
    SCOPED_TRACE(component.Get());
    controller_->SelectJobs(Texts({"101"}), 0);
    InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(component, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(actions);
    OneAction list;
    actions->UpdateActionStates(HostUI::GetActiveContext(treeView), &list, GSysPoint(), treeView);
    tree->Select(QZJobsTONodeID::Create(PMString("102")), kFalse);
    EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"101", "102"}));
  }
}

// The breadcrumb and the toolbar ask only for the first jobs of the
// selection: rows of one job are that job once, whichever rows they are,
// and a second job makes several; an outcome line stays over the selection
// it was shown for and goes when the rows change.
TEST_F(JobListedTwiceTest, TheFirstJobsOfTheSelectionCountEachJobOnce) {
  InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  const auto line = [this] {
    InterfacePtr<ITextControlData> data(controller_->GetWidgetControlView(qzpalette::kBreadcrumbWidgetID),
                                        IID_ITEXTCONTROLDATA);
    return controller_->IsWidgetVisible(qzpalette::kBreadcrumbWidgetID) && data ? data->GetString().GetUTF8String()
                                                                                : std::string("(count)");
  };
  const std::string name102 = model->GetJobName(PMString("102")).GetUTF8String();
  const std::string several = "Home \u203A Multiple values";
  struct Case {
    const char* name;
    K2Vector<PMString> rows;
    K2Vector<PMString> firstTwo;
    std::string line;
  } const cases[] = {
      {"nothing", Texts({}), Texts({}), "(count)"},
      {"both rows of 102", Texts({"102", "102@101"}), Texts({"102"}), name102},
      {"the folder's row first", Texts({"102@101", "102"}), Texts({"102"}), name102},
      {"both rows of 102, then 101", Texts({"102", "102@101", "101"}), Texts({"102", "101"}), several},
      {"101 between 102's rows", Texts({"102", "101", "102@101"}), Texts({"102", "101"}), several},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rows.empty()) {
      InterfacePtr<ITreeViewController> tree(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID),
                                             IID_ITREEVIEWCONTROLLER);
      ASSERT_TRUE(tree);
      tree->DeselectAll(kFalse);
    } else {
      controller_->SelectJobsByNodeIDs(c.rows, 0);
    }
    ASSERT_EQ(controller_->GetSelectedJobs(0, 0), c.rows) << "every row is selected";
    EXPECT_EQ(controller_->GetFirstSelectedJobs(2), c.firstTwo);
    EXPECT_EQ(controller_->GetFirstSelectedJobs(1).size(), c.firstTwo.empty() ? 0u : 1u);
    EXPECT_EQ(controller_->AnyJobSelected() != kFalse, !c.firstTwo.empty());
    controller_->ShowBreadcrumb();
    EXPECT_EQ(line(), c.line);
  }

  controller_->SelectJobsByNodeIDs(Texts({"102", "102@101"}), 0);
  controller_->ShowOutcomeLine(PMString::Verbatim("Checked in"));
  controller_->ShowBreadcrumb();
  EXPECT_EQ(line(), "Checked in") << "the same rows keep the outcome";
  controller_->SelectJobsByNodeIDs(Texts({"102", "102@101", "101"}), 0);
  controller_->ShowBreadcrumb();
  EXPECT_EQ(line(), several) << "other rows end it";
  controller_->ShowBreadcrumb();
  EXPECT_EQ(line(), several);
}

}  // namespace

}  // namespace job_selection_test
