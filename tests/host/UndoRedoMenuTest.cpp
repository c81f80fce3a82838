// Edit > Undo and Redo as a person chooses them from the host's menu, and
// what the session's subject tells of them and of a person's menu activity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostLayout.h"
#include "HostMenuActivity.h"
#include "HostShell.h"
#include "HostUndo.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "ICommandInterceptor.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "ISubject.h"
#include "TestSupport.h"

namespace undo_redo_menu_test {

// Everything the session's subject tells under the protocols it is
// attached for, in order.
class SessionSubjectRecorder : public CObserver {
 public:
  void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
    heard.push_back({protocol.Get(), change.Get(), changedBy});
  }
  struct Heard {
    uint32 protocol;
    uint32 change;
    void* data;
  };
  std::vector<Heard> heard;
};

class UndoRedoMenuTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    HostShell::InstallFileMenu();
    doc_ = QueryDocumentList()->NewDoc("Undo.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    frame_ = UIDRef(doc_.GetDataBase(),
                    HostLayout::CreateFrame(UIDRef(doc_.GetDataBase(), pages->GetNthPageUID(0)), PMRect(72, 72, 200, 200)));
    subject_ = InterfacePtr<ISubject>(GetExecutionContextSession(), IID_ISUBJECT);
    ASSERT_TRUE(subject_);
    for (uint32 protocol : {uint32(HostUndo::kUndoRedoProtocol), uint32(HostMenuActivity::kMenuShownProtocol),
                            uint32(HostMenuActivity::kMenuChoiceProtocol)})
      subject_->AttachObserver(&recorder_, PMIID(protocol));
  }
  void TearDown() override {
    if (!subject_) return;
    for (uint32 protocol : {uint32(HostUndo::kUndoRedoProtocol), uint32(HostMenuActivity::kMenuShownProtocol),
                            uint32(HostMenuActivity::kMenuChoiceProtocol)})
      subject_->DetachObserver(&recorder_, PMIID(protocol));
  }
  std::string Label() const {
    return InstantiateInterface<IScriptLabel>(frame_)->GetTag(PMString("job")).GetUTF8String();
  }
  void SetLabel(const char* value) { InstantiateInterface<IScriptLabel>(frame_)->SetTag(PMString("job"), PMString(value)); }
  static bool Enabled(ActionID id) {
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    return (actions->UpdateActionState(id) & IActionStateList::kEnabledAction) != 0;
  }
  std::vector<uint32> UndoRedoChanges() const {
    std::vector<uint32> changes;
    for (const auto& h : recorder_.heard)
      if (h.protocol == HostUndo::kUndoRedoProtocol) changes.push_back(h.change);
    return changes;
  }

  UIDRef doc_;
  UIDRef frame_;
  InterfacePtr<ISubject> subject_;
  SessionSubjectRecorder recorder_;
};

// Label changes are taken back and done again one step at a time from the
// Edit menu; each undo and redo is told once, with the document; a new
// change after an undo ends what could be redone.
TEST_F(UndoRedoMenuTest, EditUndoAndRedoWalkTheLabelsStepsAndTellEachOnce) {
  SetLabel("A");
  SetLabel("B");
  doc_.GetDataBase()->SetModified(kFalse);  // saved with "B"
  ASSERT_TRUE(Enabled(kHostUndoActionID));
  EXPECT_FALSE(Enabled(kHostRedoActionID));
  const int32 steps = doc_.GetDataBase()->GetChangeSteps();

  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Edit:Undo")));
  EXPECT_EQ(Label(), "A");
  EXPECT_TRUE(doc_.GetDataBase()->IsModified()) << "it differs from the file now";
  EXPECT_EQ(doc_.GetDataBase()->GetChangeSteps(), steps - 1);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Edit:Undo")));
  EXPECT_EQ(Label(), "");
  ASSERT_TRUE(Enabled(kHostRedoActionID));
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Edit:Redo")));
  EXPECT_EQ(Label(), "A");
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Edit:Redo")));
  EXPECT_EQ(Label(), "B");
  EXPECT_FALSE(doc_.GetDataBase()->IsModified()) << "back as it was saved";
  EXPECT_FALSE(Enabled(kHostRedoActionID));
  EXPECT_EQ(UndoRedoChanges(), (std::vector<uint32>{HostUndo::kUndoChange, HostUndo::kUndoChange,
                                                     HostUndo::kRedoChange, HostUndo::kRedoChange}));
  for (const auto& h : recorder_.heard) {
    if (h.protocol == HostUndo::kUndoRedoProtocol) {
      EXPECT_EQ(h.data, doc_.GetDataBase());
    }
  }

  ASSERT_EQ(HostUndo::Undo(doc_.GetDataBase()), kSuccess);
  SetLabel("C");
  EXPECT_FALSE(HostUndo::CanRedo(doc_.GetDataBase())) << "a new change ends the redo";
  EXPECT_EQ(HostUndo::Redo(doc_.GetDataBase()), kFailure);
  ASSERT_EQ(HostUndo::Undo(doc_.GetDataBase()), kSuccess);
  EXPECT_EQ(Label(), "A");
}

// A step the host cannot take back (an object made), a cleared history and
// an aborted sequence each leave nothing to undo behind them: an undo never
// restores half a document.
TEST_F(UndoRedoMenuTest, OnlyStepsTheHostCanTakeBackWholeAreUndone) {
  IDataBase* db = doc_.GetDataBase();
  SetLabel("A");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
  HostLayout::CreateFrame(UIDRef(db, pages->GetNthPageUID(0)), PMRect(300, 300, 400, 400));
  EXPECT_FALSE(HostUndo::CanUndo(db)) << "a frame made cannot be taken back";
  EXPECT_FALSE(Enabled(kHostUndoActionID));
  EXPECT_EQ(HostUndo::Undo(db), kFailure);
  EXPECT_EQ(Label(), "A");

  SetLabel("B");
  InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID))
      ->ClearUndoStack(db);
  EXPECT_FALSE(HostUndo::CanUndo(db));

  // Changes inside one transaction are one step.
  db->BeginTransaction();
  SetLabel("C");
  SetLabel("D");
  EXPECT_EQ(HostUndo::Undo(db), kFailure) << "not while the transaction is open";
  db->EndTransaction();
  ASSERT_EQ(HostUndo::Undo(db), kSuccess);
  EXPECT_EQ(Label(), "B");
  ASSERT_EQ(HostUndo::Redo(db), kSuccess);
  EXPECT_EQ(Label(), "D");

  // An aborted sequence leaves its changes out of the history as well.
  ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
  SetLabel("E");
  CmdUtils::AbortCommandSequence(sequence);
  EXPECT_EQ(Label(), "D");
  ASSERT_EQ(HostUndo::Undo(db), kSuccess);
  EXPECT_EQ(Label(), "B");

  EXPECT_EQ(HostUndo::Undo(nullptr), kFailure);
  EXPECT_FALSE(HostUndo::CanUndo(nullptr));
  EXPECT_TRUE(UndoRedoChanges().size() == 3u);
}

// A menu shown and an item chosen are told as a person's menu activity: the
// menu bar's items as the scripted user chooses them and a context menu.
TEST_F(UndoRedoMenuTest, AMenuShownAndAnItemChosenAreToldAsMenuActivity) {
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  menus->PrepareMenu(PMString("Main:Edit:"));
  ASSERT_EQ(recorder_.heard.size(), 1u);
  EXPECT_EQ(recorder_.heard[0].protocol, uint32(HostMenuActivity::kMenuShownProtocol));

  recorder_.heard.clear();
  SetLabel("A");
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Edit:Undo")));
  ASSERT_FALSE(recorder_.heard.empty());
  EXPECT_EQ(recorder_.heard[0].protocol, uint32(HostMenuActivity::kMenuChoiceProtocol));

  recorder_.heard.clear();
  HostUIUser::QueueMenuChoice(PMString("Redo"));
  EXPECT_EQ(menus->PopUpMenu(PMString("Main:Edit"), PMPoint(0, 0), nullptr, 1), kHostRedoActionID);
  std::vector<uint32> protocols;
  for (const auto& h : recorder_.heard) protocols.push_back(h.protocol);
  EXPECT_EQ(protocols, (std::vector<uint32>{HostMenuActivity::kMenuShownProtocol, HostMenuActivity::kMenuChoiceProtocol,
                                            HostUndo::kUndoRedoProtocol}));
  EXPECT_EQ(Label(), "A");
}

}  // namespace undo_redo_menu_test

namespace undo_redo_menu_test {

// A step of very many label changes is not kept for undo (its undoing would
// copy every value it replaced); a step of a few is.
TEST_F(UndoRedoMenuTest, AStepOfVeryManyChangesEndsTheHistory) {
  IDataBase* db = doc_.GetDataBase();
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(frame_);
  for (int count : {3, 10001}) {
    SCOPED_TRACE(count);
    db->BeginTransaction();
    for (int i = 0; i < count; ++i) label->SetTag(PMString(("k" + std::to_string(i)).c_str()), PMString("v"));
    db->EndTransaction();
    EXPECT_EQ(HostUndo::CanUndo(db) != kFalse, count < 10000);
  }
}

}  // namespace undo_redo_menu_test
