// The plug-in's selection suites: the abstract ones that callers query on the
// active selection, and the concrete ones that know a layout or a text
// selection. None keeps data of its own: every call reads the selection anew.
#include <memory>
#include <vector>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IQZUISelectionSuite.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "WideString.h"

namespace {

// The concrete suites `iid` of the abstract boss's selection, the first
// concrete boss first; none without an integrator.
template <class Suite>
std::vector<InterfacePtr<Suite>> ConcreteSuites(const IPMUnknown* abstractBoss) {
  std::vector<InterfacePtr<Suite>> suites;
  InterfacePtr<IIntegratorTarget> integrator(abstractBoss, PMIID(IIntegratorTarget::kDefaultIID));
  if (!integrator) return suites;
  for (auto& suite : integrator->GetConcreteSuites(PMIID(Suite::kDefaultIID))) {
    if (!suite) continue;
    suite->AddRef();
    suites.emplace_back(static_cast<Suite*>(suite.get()));
  }
  return suites;
}

// --- on the abstract selection boss ---

class CQZUISelectionSuiteASB : public CPMUnknown<IQZUISelectionSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 CanApplySelection() override {
    auto suites = ConcreteSuites<IQZUISelectionSuite>(GetBoss());
    for (auto it = suites.rbegin(); it != suites.rend(); ++it)
      if ((*it)->CanApplySelection()) return kTrue;
    return kFalse;
  }
  // Each concrete suite overwrites the list, from the last to the first: with
  // several, the first one's answer stays.
  void GetSelectedUIDList(UIDList& items) override {
    auto suites = ConcreteSuites<IQZUISelectionSuite>(GetBoss());
    for (auto it = suites.rbegin(); it != suites.rend(); ++it) (*it)->GetSelectedUIDList(items);
  }
  void GetUIDListOf(UIDList& items, const PMIID& iid) override {
    auto suites = ConcreteSuites<IQZUISelectionSuite>(GetBoss());
    for (auto it = suites.rbegin(); it != suites.rend(); ++it) (*it)->GetUIDListOf(items, iid);
  }
};

class CQZUITextSelectionSuiteASB : public CPMUnknown<IQZUITextSelectionSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetStoryUIDRef(UIDRef& story) override {
    auto suites = ConcreteSuites<IQZUITextSelectionSuite>(GetBoss());
    for (auto it = suites.rbegin(); it != suites.rend(); ++it) (*it)->GetStoryUIDRef(story);
  }
  // One command sequence around the insertion, so that it is one change of
  // the document; the first failure stops it.
  ErrorCode DoInsertText(PMString text) override {
    auto suites = ConcreteSuites<IQZUITextSelectionSuite>(GetBoss());
    if (suites.empty()) return kSuccess;
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ErrorCode result = kSuccess;
    for (auto it = suites.rbegin(); it != suites.rend(); ++it) {
      result = (*it)->DoInsertText(text);
      ErrorUtils::PMSetGlobalErrorCode(result);
      if (result != kSuccess) break;
    }
    CmdUtils::EndCommandSequence(sequence);
    return result;
  }
  void GetRangeData(RangeData& range) override {
    auto suites = ConcreteSuites<IQZUITextSelectionSuite>(GetBoss());
    for (auto it = suites.rbegin(); it != suites.rend(); ++it) (*it)->GetRangeData(range);
  }
};

// --- on the concrete selection bosses ---

class CQZUILayoutSelectionSuiteCSB : public CPMUnknown<IQZUISelectionSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 CanApplySelection() override {
    InterfacePtr<ILayoutTarget> target = Target();
    return target && target->GetUIDList(kListOptions).Length() > 0 ? kTrue : kFalse;
  }
  void GetSelectedUIDList(UIDList& items) override {
    if (InterfacePtr<ILayoutTarget> target = Target()) items = target->GetUIDList(kListOptions);
  }
  void GetUIDListOf(UIDList& items, const PMIID& iid) override {
    if (InterfacePtr<ILayoutTarget> target = Target()) items = target->GetUIDListOf(iid);
  }

 private:
  static constexpr int32 kListOptions = ILayoutTarget::kStripStandoffs | ILayoutTarget::kDontStripIfParentLocked;
  InterfacePtr<ILayoutTarget> Target() const {
    return InterfacePtr<ILayoutTarget>(GetBoss(), PMIID(ILayoutTarget::kDefaultIID));
  }
};

class CQZUITextSelectionSuiteCSB : public CPMUnknown<IQZUITextSelectionSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetStoryUIDRef(UIDRef& story) override {
    if (InterfacePtr<ITextTarget> target = Target()) story = target->GetTextModel();
  }
  ErrorCode DoInsertText(PMString text) override {
    InterfacePtr<ITextTarget> target = Target();
    if (!target) return kFailure;
    const UIDRef story = target->GetTextModel();
    InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
    if (!story.GetDataBase() || !focus) return kFailure;
    // After the selected range: a selected word stays, the text follows it.
    const int32 position = focus->GetCurrentRange().End();
    auto wide = std::make_shared<WideString>(text);
    InterfacePtr<ITextModelCmds> commands = InstantiateInterface<ITextModelCmds>(story);
    if (!commands) return kFailure;
    InterfacePtr<ICommand> insert(commands->InsertCmd(position, wide));
    if (!insert) return kFailure;
    return CmdUtils::ProcessCommand(insert.get());
  }
  void GetRangeData(RangeData& range) override {
    InterfacePtr<ITextTarget> target = Target();
    if (!target) return;
    InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
    if (focus) range = focus->GetCurrentRange();
  }

 private:
  InterfacePtr<ITextTarget> Target() const {
    return InterfacePtr<ITextTarget>(GetBoss(), PMIID(ITextTarget::kDefaultIID));
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUISelectionSuiteASB, kQZUISelectionSuiteASBImpl)
CREATE_PMINTERFACE(CQZUITextSelectionSuiteASB, kQZUITextSelectionSuiteASBImpl)
CREATE_PMINTERFACE(CQZUILayoutSelectionSuiteCSB, kQZUILayoutSelectionSuiteCSBImpl)
CREATE_PMINTERFACE(CQZUITextSelectionSuiteCSB, kQZUITextSelectionSuiteCSBImpl)
