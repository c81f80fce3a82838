// The job-details dialog's links panel: one row per unmanaged link of the
// working file, in which the user chooses whether a job is made for the link,
// with which profile, and whether it is checked out; add now or ask later;
// and the same three choices for every link at once. The panel keeps nothing
// itself: every choice goes into the dialog's data at once, and the rows are
// rebuilt from it after every choice for all links.
#include <exception>

#include "CDialogObserver.h"
#include "CGenericJobDialogController.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IQZUIJobDetailsDlgData.h"
#include "IStringListControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "IWidgetParent.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIJobDlgLinksPanel.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
constexpr const char* kPanelClass = "CQZUIJobDlgLinkPanelController";
constexpr const char* kNoProfileKey = "0x1aa100kQZUINoneStringKey";

InterfacePtr<IQZUIJobDetailsDlgData> DataOf(const IPMUnknown* widget) {
  return InterfacePtr<IQZUIJobDetailsDlgData>(
      HostWidgets::QueryParentFor<IQZUIJobDetailsDlgData>(widget, IID_IQZUIJOBDETAILSDLGDATA));
}

IControlView* Find(const IPMUnknown* boss, WidgetID id) {
  InterfacePtr<IPanelControlData> panel(const_cast<IPMUnknown*>(boss), IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(id) : nullptr;
}

bool CQZUIJobDlgLinksPanelIsSelected(IControlView* box) {
  InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
  return state && state->IsSelected();
}

void SetSelected(IControlView* box, bool selected) {
  QZUIUtils::SetTristateControlData(box, selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
}

// The None entry, then the profiles' names as they stand.
void FillProfiles(IControlView* dropDown, const K2Vector<CQZDNATO>& profiles) {
  QZUIUtils::ClearDropDownList(dropDown);
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  list->AddString(PMString(kNoProfileKey), IStringListControlData::kEnd, kFalse, kFalse);
  for (const CQZDNATO& profile : profiles) {
    PMString name = profile.GetDNA_name();
    name.SetTranslatable(kFalse);
    list->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
  }
}

int32 IndexOf(IControlView* dropDown, const PMString& text) {
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  return list && !text.IsEmpty() ? list->GetIndex(text) : -1;
}

void Enable(IControlView* view, bool enable) {
  if (view) view->Enable(enable ? kTrue : kFalse);
}

// --- one row ------------------------------------------------------------------

class CQZUIJobDlgLinksNodeController : public CPMUnknown<IQZUIJobDlgLinksNodeController> {
 public:
  using CPMUnknown::CPMUnknown;
  void BuildLinkNode(CUnmanagedLinkInfo link, K2Vector<CQZDNATO> profiles) override {
    fLink = link.GetUnmanagedLinkUID();
    SetSelected(Find(this, kQZUIJobDlgLinkCreateJobWidgetID), link.GetCreateJobFor() != 0);
    PMString name = link.GetLinkName();
    name.SetTranslatable(kFalse);
    QZUIUtils::SetText(const_cast<CQZUIJobDlgLinksNodeController*>(this)->GetBoss(), kQZUIJobDlgLinkNameWidgetID,
                       name);
    IControlView* profile = Find(this, kQZUIJobDlgLinkProfileWidgetID);
    FillProfiles(profile, profiles);
    QZUIUtils::SelectIndex(profile, IndexOf(profile, link.GetSelectedProfile()), kTrue);
    SetSelected(Find(this, kQZUIJobDlgLinkCheckOutWidgetID), link.GetCheckOut() != 0);
  }
  void UpdateLinkNode() override {
    InterfacePtr<IQZUIJobDetailsDlgData> data = DataOf(this);
    if (!data) return;
    CUnmanagedLinkInfo link;
    // The row's own link: two links may place files of one name.
    link.SetUnmanagedLinkUID(fLink);
    link.SetCreateJobFor(CQZUIJobDlgLinksPanelIsSelected(Find(this, kQZUIJobDlgLinkCreateJobWidgetID)) ? kTrue : kFalse);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    link.SetLinkName(CJobsUIUtils::GetTextControlData(panel, kQZUIJobDlgLinkNameWidgetID));
    const PMString profile = QZUIUtils::GetDDSelectedName(Find(this, kQZUIJobDlgLinkProfileWidgetID));
    link.SetSelectedProfile(profile);
    link.SetProfileID(data->GetLinkJobProfileID(profile));
    link.SetCheckOut(CQZUIJobDlgLinksPanelIsSelected(Find(this, kQZUIJobDlgLinkCheckOutWidgetID)) ? kTrue : kFalse);
    data->UpdateLinkNode(&link);
  }

 private:
  UIDRef fLink;
};
CREATE_PMINTERFACE(CQZUIJobDlgLinksNodeController, kQZUILinksNodePanelImpl)

class CQZUILinksNodePanelObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    InterfacePtr<IPanelControlData> row(this, IID_IPANELCONTROLDATA);
    AttachToWidget(kQZUIJobDlgLinkCreateJobWidgetID, IID_ITRISTATECONTROLDATA, row.get());
    AttachToWidget(kQZUIJobDlgLinkProfileWidgetID, IID_IDROPDOWNLISTCONTROLLER, row.get());
    AttachToWidget(kQZUIJobDlgLinkCheckOutWidgetID, IID_ITRISTATECONTROLDATA, row.get());
    HandleCreateJobForChkBox();
  }
  void Update(ClassID, ISubject* theSubject, PMIID, void*) override {
    const WidgetID changed = WidgetOf(theSubject);
    if (changed == kQZUIJobDlgLinkCreateJobWidgetID) HandleCreateJobForChkBox();
    if (changed != kQZUIJobDlgLinkCreateJobWidgetID && changed != kQZUIJobDlgLinkProfileWidgetID &&
        changed != kQZUIJobDlgLinkCheckOutWidgetID)
      return;
    InterfacePtr<IQZUIJobDlgLinksNodeController> node(this, IID_IQZUIJOBDLGLINKSNODECONTROLLER);
    if (node) node->UpdateLinkNode();
  }

 private:
  // The profile and check-out of a link that gets no job mean nothing.
  void HandleCreateJobForChkBox() {
    const bool create = CQZUIJobDlgLinksPanelIsSelected(Find(this, kQZUIJobDlgLinkCreateJobWidgetID));
    Enable(Find(this, kQZUIJobDlgLinkProfileWidgetID), create);
    Enable(Find(this, kQZUIJobDlgLinkCheckOutWidgetID), create);
  }
};
CREATE_PMINTERFACE(CQZUILinksNodePanelObserver, kQZUILinksNodePanelObserverImpl)

// --- the panel ----------------------------------------------------------------

InterfacePtr<IViewListBoxControlData> RowsOf(const IPMUnknown* panel) {
  return InterfacePtr<IViewListBoxControlData>(Find(panel, kQZUIJobDlgLinksListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
}

void DetachRows(const IPMUnknown* panel) {
  InterfacePtr<IViewListBoxControlData> rows = RowsOf(panel);
  for (int32 i = 0; rows && i < rows->Length(); ++i)
    if (InterfacePtr<IObserver> observer(rows->Get(i), IID_IOBSERVER); observer) observer->AutoDetach();
}

// One row for the link at the list's end, filled with the link's choices
// and followed by its observer; false when no row could be made. The row is
// in the list before it is filled: it finds the dialog's data through its
// parents.
bool AddLinkNodeWidget(IViewListBoxControlData* rows, const CUnmanagedLinkInfo& link,
                       const K2Vector<CQZDNATO>& profiles) {
  InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobDlgLinkRowRsrcID));
  InterfacePtr<IQZUIJobDlgLinksNodeController> node(row.get(), IID_IQZUIJOBDLGLINKSNODECONTROLLER);
  if (!node) return false;
  // A row as tall as one line of controls, below the rows before it: rows
  // without a place of their own would be spread over the list's height.
  constexpr double kRowHeight = 26;
  const double top = rows->Length() * kRowHeight;
  InterfacePtr<IControlView> list(rows, IID_ICONTROLVIEW);
  const double width = list ? list->GetFrame().Width().GetValue() : 0;
  if (width > 0) row->SetFrame(PMRect(0, top, width, top + kRowHeight), kFalse);
  rows->Add(row.get(), IViewListBoxControlData::kEnd, kTrue, kTrue);
  node->BuildLinkNode(link, profiles);
  if (InterfacePtr<IObserver> observer(row.get(), IID_IOBSERVER); observer) observer->AutoAttach();
  return true;
}

// The rows made again from the dialog's data.
void BuildLinksNodes(const IPMUnknown* panel, IQZUIJobDetailsDlgData* data) {
  InterfacePtr<IViewListBoxControlData> rows = RowsOf(panel);
  if (!rows) return;
  DetachRows(panel);
  rows->Clear(kFalse, kFalse);
  const K2Vector<CQZDNATO> profiles = data->GetProfilesForLinks();
  for (const CUnmanagedLinkInfo& link : data->GetUnManagedLinks()) AddLinkNodeWidget(rows.get(), link, profiles);
}

// Every row written back, as the user left it.
void UpdateLinkNodes(const IPMUnknown* panel) {
  InterfacePtr<IViewListBoxControlData> rows = RowsOf(panel);
  for (int32 i = 0; rows && i < rows->Length(); ++i) {
    InterfacePtr<IQZUIJobDlgLinksNodeController> node(rows->Get(i), IID_IQZUIJOBDLGLINKSNODECONTROLLER);
    if (!node) break;
    node->UpdateLinkNode();
  }
}

// Add now (1) or ask later (2), as the user chose.
void UpdateAddNowStatus(IQZUIJobDetailsDlgData* data, bool addNow) {
  data->SetAddNowStatus(addNow ? IQZUIJobDetailsDlgData::kAddNowStatusAddNow
                               : IQZUIJobDetailsDlgData::kAddNowStatusAskLater);
}

void ProcessEnableOrDisable(const IPMUnknown* panel, IQZUIJobDetailsDlgData* data, bool enable) {
  Enable(Find(panel, kQZUIJobDlgLinksListGroupWidgetID), enable);
  Enable(Find(panel, kQZUIJobDlgLinksListWidgetID), enable);
  UpdateAddNowStatus(data, enable);
}

// The profile-for-all list filled again from the profiles for links, the
// entry chosen before chosen again when it is still there. It is only
// shown again, not applied again (no notification): applying it would
// overwrite the profile the user chose for a single link since.
void PopulateProfileForAllDropDownList(const IPMUnknown* panel, IQZUIJobDetailsDlgData* data) {
  IControlView* forAll = Find(panel, kQZUIJobDlgLinksProfileForAllWidgetID);
  const PMString chosen = QZUIUtils::GetDDSelectedName(forAll);
  FillProfiles(forAll, data->GetProfilesForLinks());
  QZUIUtils::SelectIndex(forAll, IndexOf(forAll, chosen), kFalse);
}

void PopulateLinksPanel(const IPMUnknown* panel) {
  InterfacePtr<IQZUIJobDetailsDlgData> data = DataOf(panel);
  if (!data) return;
  ProcessEnableOrDisable(panel, data.get(), data->GetAddNowStatus() == IQZUIJobDetailsDlgData::kAddNowStatusAddNow);
  data->SetProfilesForLinks();
  PopulateProfileForAllDropDownList(panel, data.get());
  BuildLinksNodes(panel, data.get());
}

// Initialised when it is first shown (the dialog opens on the metadata
// panel: a links panel the user never saw leaves the links' question open),
// filled from the dialog's data each time it shows.
class CQZUIJobDlgLinkPanelController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;
  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kPanelClass, "InitializeDialogFields", "");
    InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
    if (!self || !self->IsVisible()) return;
    InterfacePtr<IQZUIJobDetailsDlgData> data = DataOf(this);
    if (!data) return;
    if (!fInitialized) {
      fInitialized = true;
      IControlView* forAll = Find(this, kQZUIJobDlgLinksProfileForAllWidgetID);
      FillProfiles(forAll, data->GetProfilesForLinks());
      Enable(forAll, true);
      if (data->GetAddNowStatus() <= IQZUIJobDetailsDlgData::kAddNowStatusAddNow) {
        SetSelected(Find(this, kQZUIJobDlgLinksAddNowWidgetID), true);
        data->SetAddNowStatus(IQZUIJobDetailsDlgData::kAddNowStatusAddNow);
      } else {
        SetSelected(Find(this, kQZUIJobDlgLinksAskLaterWidgetID), true);
      }
    }
    QZUIUtils::RunWithRetry([this] { PopulateLinksPanel(this); });
  }
  // The links never keep the dialog from closing; every choice is in the
  // dialog's data already.
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}

 private:
  bool fInitialized = false;
};
CREATE_PMINTERFACE(CQZUIJobDlgLinkPanelController, kQZUIJobDlgLinkPanelControllerImpl)

class CQZUIJobDlgLinkPanelObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIJobDlgLinksAddNowWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kQZUIJobDlgLinksAskLaterWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kQZUIJobDlgLinksCreateForAllWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kQZUIJobDlgLinksProfileForAllWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(kQZUIJobDlgLinksCheckOutForAllWidgetID, IID_ITRISTATECONTROLDATA);
  }
  void AutoDetach() override {
    UpdateLinkNodes(this);
    DetachRows(this);
    CDialogObserver::AutoDetach();
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IQZUIJobDetailsDlgData> data = DataOf(this);
    if (!data) return;
    const WidgetID changed = WidgetOf(theSubject);
    IControlView* view = Find(this, changed);
    switch (changed) {
      case kQZUIJobDlgLinksAddNowWidgetID:
        if (!CQZUIJobDlgLinksPanelIsSelected(view)) return;
        ProcessEnableOrDisable(this, data.get(), true);
        break;
      case kQZUIJobDlgLinksAskLaterWidgetID:
        if (!CQZUIJobDlgLinksPanelIsSelected(view)) return;
        ProcessEnableOrDisable(this, data.get(), false);
        break;
      case kQZUIJobDlgLinksCreateForAllWidgetID: HandleCreateForAllJobs(data.get()); break;
      case kQZUIJobDlgLinksCheckOutForAllWidgetID: HandleCheckOutForAll(data.get()); break;
      case kQZUIJobDlgLinksProfileForAllWidgetID: HandleProfileForAll(data.get()); break;
      default: return;
    }
    BuildLinksNodes(this, data.get());
  }

 private:
  // The header's choices for every link at once; the rows are rebuilt
  // from the data afterwards.
  void HandleCreateForAllJobs(IQZUIJobDetailsDlgData* data) {
    CreateForAllJobs(data, CQZUIJobDlgLinksPanelIsSelected(Find(this, kQZUIJobDlgLinksCreateForAllWidgetID)) ? kTrue : kFalse);
  }
  void HandleCheckOutForAll(IQZUIJobDetailsDlgData* data) {
    CheckOutForAll(data, CQZUIJobDlgLinksPanelIsSelected(Find(this, kQZUIJobDlgLinksCheckOutForAllWidgetID)) ? kTrue : kFalse);
  }
  void HandleProfileForAll(IQZUIJobDetailsDlgData* data) {
    ProfileForAll(data, QZUIUtils::GetDDSelectedName(Find(this, kQZUIJobDlgLinksProfileForAllWidgetID)));
  }
  static void CreateForAllJobs(IQZUIJobDetailsDlgData* data, int16 create) { data->CreateForAllJobs(create); }
  static void CheckOutForAll(IQZUIJobDetailsDlgData* data, int16 checkOut) { data->CheckOutForAll(checkOut); }
  // The None entry, or a name not among the profiles, gives the links no
  // profile ID (the data looks the name up).
  static void ProfileForAll(IQZUIJobDetailsDlgData* data, const PMString& profileName) {
    data->ProfileForAll(profileName);
  }
};
CREATE_PMINTERFACE(CQZUIJobDlgLinkPanelObserver, kQZUIJobDlgLinkPanelObserverImpl)

}  // namespace
