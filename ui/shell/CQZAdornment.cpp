// Job-state adornments of managed frames: the shape the host draws after a
// frame (the job's check-out icon at the workspace's offset, then the
// remarks of the frame's spread), the per-frame data behind it, the
// utilities that add it and place its icon, and the two commands that change
// the offset and the visible flag.
#include <exception>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostLayoutView.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IPMPersist.h"
#include "IPageItem.h"
#include "IQZAdornmentUtils.h"
#include "IQZAdornments.h"
#include "IQZUtils.h"
#include "IResponder.h"
#include "ISession.h"
#include "ISpread.h"
#include "IHierarchy.h"
#include "IStringData.h"
#include "PNGArt.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {

InterfacePtr<IWorkspace> Workspace() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IWorkspace>(session ? session->QueryWorkspace() : nullptr);
}

// --- the frame's data ---

// Saved with the document: the icon path first, then the visible flag.
class CQZAdornments : public CPMUnknown<IQZAdornments>, public IPMPersist {
 public:
  using CPMUnknown::CPMUnknown;
  void ReadWrite(IPMStream* stream, ImplementationID) override {
    StreamUtil::XferString(stream, path_);
    StreamUtil::XferBool(stream, visible_);
  }
  // A change is the document's: saved with it and redrawn in its views.
  void SetVisible(bool16 visible) override {
    // As the icon path: the flag it holds already changes nothing (every
    // layout's frames are shown again as it opens, which is no edit).
    if ((visible != kFalse) == (visible_ != kFalse)) return;
    PersistUtil::PreDirty(GetBoss());
    visible_ = visible;
  }
  bool16 IsVisible() const override { return visible_; }
  void SetIconPath(const PMString& path) override {
    if (path == path_) return;
    PersistUtil::PreDirty(GetBoss());
    path_ = path;
  }
  PMString GetIconPath() const override { return path_; }

 private:
  bool16 visible_ = kTrue;
  PMString path_;
};
CREATE_PMINTERFACE(CQZAdornments, kQZAdornmentsImpl)

// The workspace's offsets of the icon from a frame's top-left corner. They
// start where the start-up command sets them, so a frame drawn before it
// ran shows its icon in the same place.
template <int kInitialTimesTen>
class CQZUIAdornmentOffset : public CPMUnknown<IQZUIRealData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(PMReal value) override { value_ = value; }
  PMReal Get() const override { return value_; }

 private:
  PMReal value_ = kInitialTimesTen / 10.0;
};
using CQZUIAdornmentOffsetX = CQZUIAdornmentOffset<400>;
using CQZUIAdornmentOffsetY = CQZUIAdornmentOffset<-110>;
CREATE_PMINTERFACE(CQZUIAdornmentOffsetX, kQZUIAdornmentOffsetXImpl)
CREATE_PMINTERFACE(CQZUIAdornmentOffsetY, kQZUIAdornmentOffsetYImpl)

// --- the utilities ---

class CQZAdornmentUtils : public CPMUnknown<IQZAdornmentUtils> {
 public:
  using CPMUnknown::CPMUnknown;

  void AddFrameAdornment(const UIDRef& item) override {
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return;
    InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(item);
    if (!list || list->HasAdornment(kQZUIFrameAdornmentBoss, 0x3FFF)) return;
    // Only frames carry the job's state; groups and other items do not.
    if (db->GetClass(item.GetUID()) != kPageItemBoss) return;
    list->AddAdornment(kQZUIFrameAdornmentBoss, 1);
  }

  PMPoint GetAdornmentOffset(const UIDRef& item) override {
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(item);
    InterfacePtr<IWorkspace> workspace = Workspace();
    InterfacePtr<IQZUIRealData> x(workspace.get(), IID_IQZADORNMENTOFFSETX);
    InterfacePtr<IQZUIRealData> y(workspace.get(), IID_IQZADORNMENTOFFSETY);
    if (!item.GetDataBase() || !geometry || !x || !y) return PMPoint(0, 0);
    const PMRect bounds = geometry->GetStrokeBoundingBox();
    return PMPoint(x->Get() + bounds.Left(), y->Get() + bounds.Top());
  }

  bool16 GetAdornmentVisibility(const UIDRef& item) override {
    InterfacePtr<IQZAdornments> data = InstantiateInterface<IQZAdornments>(item, IID_IQZADORNMENTS);
    return item.GetDataBase() && data ? data->IsVisible() : kFalse;
  }

  PMString GetIconPath(const UIDRef& item) override {
    PMString path = QZUIUtils::GetIconPath(item);
    path.SetTranslatable(kFalse);
    return path;
  }

  ErrorCode SetAdornmentOffset(PMReal x, PMReal y) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUISetAdornmentOffsetCmdBoss));
    InterfacePtr<IQZUIRealData> cmdX(cmd.get(), IID_IQZADORNMENTOFFSETX);
    InterfacePtr<IQZUIRealData> cmdY(cmd.get(), IID_IQZADORNMENTOFFSETY);
    InterfacePtr<IWorkspace> workspace = Workspace();
    if (!cmd || !cmdX || !cmdY || !workspace) return kFailure;
    cmdX->Set(x);
    cmdY->Set(y);
    cmd->SetUndoability(ICommand::kRegularUndo);
    return CmdUtils::ProcessCommand(cmd.get());
  }

  ErrorCode SetAdornmentVisibility(const UIDRef& item, bool16 visible) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUISetIsLabelVisibleCmdBoss));
    InterfacePtr<IBoolData> flag(cmd.get(), IID_IBOOLDATA);
    if (!cmd || !flag) return kFailure;
    flag->Set(visible);
    cmd->SetUndoability(ICommand::kRegularUndo);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ScheduleCommand(cmd.get(), ICommand::kNormalPriority);
  }

  ErrorCode SetIconFilePath(const UIDRef& item, const PMString& path) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUISetIconPathCmdBoss));
    InterfacePtr<IStringData> text(cmd.get(), IID_ISTRINGDATA);
    if (!cmd || !text) return kFailure;
    text->Set(path);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
CREATE_PMINTERFACE(CQZAdornmentUtils, kQZAdornmentUtilsImpl)

// --- the commands ---

class CQZSetAdornmentOffsetCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IQZUIRealData> x(this, IID_IQZADORNMENTOFFSETX);
    InterfacePtr<IQZUIRealData> y(this, IID_IQZADORNMENTOFFSETY);
    InterfacePtr<IWorkspace> workspace = Workspace();
    InterfacePtr<IQZUIRealData> toX(workspace.get(), IID_IQZADORNMENTOFFSETX);
    InterfacePtr<IQZUIRealData> toY(workspace.get(), IID_IQZADORNMENTOFFSETY);
    if (!x || !y || !toX || !toY) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    toX->Set(x->Get());
    toY->Set(y->Get());
  }
};
CREATE_PMINTERFACE(CQZSetAdornmentOffsetCmd, kQZSetAdornmentOffsetCmdImpl)

class CQZSetIsLabelVisibleCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    const UIDList* items = GetItemList();
    if (!items || items->Length() != 1) return;
    const UIDRef item = items->GetRef(0);
    InterfacePtr<IQZAdornments> data = InstantiateInterface<IQZAdornments>(item, IID_IQZADORNMENTS);
    InterfacePtr<IBoolData> flag(this, IID_IBOOLDATA);
    if (!data || !flag) return;
    data->SetVisible(flag->Get());
    if (InterfacePtr<IQZAdornmentUtils> utils = UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS))
      utils->AddFrameAdornment(item);
  }
};
CREATE_PMINTERFACE(CQZSetIsLabelVisibleCmd, kQZSetIsLabelVisibleCmdImpl)

// --- the label responder: a frame made on a page gets the adornment at
// once, so it shows its job's state as soon as it is linked ---

class CQZLabelResponder : public CPMUnknown<CResponder> {
 public:
  using CPMUnknown<CResponder>::CPMUnknown;
  void Respond(ISignalMgr* signalMgr) override {
    if (!signalMgr || signalMgr->GetServiceID() != HostSignals::kNewPageItemSignal) return;
    HandleNewPISignal(signalMgr);
  }

 private:
  static void HandleNewPISignal(ISignalMgr* signalMgr) {
    InterfacePtr<INewPageItemSignalData> data(signalMgr, IID_INEWPAGEITEMSIGNALDATA);
    InterfacePtr<IQZAdornmentUtils> utils(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
    if (!data || !utils) return;
    // AddFrameAdornment keeps to frames and adds the adornment only once.
    utils->AddFrameAdornment(data->GetPageItem());
  }
};
CREATE_PMINTERFACE(CQZLabelResponder, kQZLabelResponderImpl)

class CQZUILabelResponderService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown<CServiceProvider>::CPMUnknown;
  PMString GetName() const override { return PMString("Quzara label responder"); }
  ServiceID GetServiceID() const override { return HostSignals::kNewPageItemSignal; }
};
CREATE_PMINTERFACE(CQZUILabelResponderService, kQZUILabelResponderServiceImpl)

const bool gLabelResponderDeclared = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kQZUILabelResponderBoss,
                    "kQZUILabelResponderBoss",
                    {{IID_IK2SERVICEPROVIDER, kQZUILabelResponderServiceImpl},
                     {IID_IRESPONDER, kQZLabelResponderImpl}}}});
  return true;
}();

// --- the shape ---

class CQZAdornment : public CPMUnknown<IAdornmentShape> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetDrawOrderBits() override { return kAfterShape; }

  void DrawAdornment(const UIDRef& shape, int32 drawOrder, GraphicsData* gd, int32 flags) override {
    if (drawOrder != kAfterShape || (flags & (kPrinting | kSnapshot)) || !gd) return;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils || !utils->IsLoggedIn()) return;
    // The person hid frame edges: the frame's state and remarks go with them.
    if (!HostLayoutView::AreFrameEdgesShown(shape)) return;
    InterfacePtr<IQZAdornmentUtils> adornments(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
    if (!adornments) return;
    if (adornments->GetAdornmentVisibility(shape)) {
      try {
        DrawIcon(shape, gd, adornments.get());
      } catch (const std::exception&) {
        // An icon that cannot be drawn leaves the frame without one; the
        // remarks below are drawn all the same.
      }
    }
    DrawRemarks(shape, gd);
  }

  PMRect GetPaintedAdornmentBounds(const UIDRef&, const PMRect& shapeBounds) override { return shapeBounds; }
  PMRect GetPrintedAdornmentBounds(const UIDRef&, const PMRect& shapeBounds) override { return shapeBounds; }
  void AddToContentInkBounds(const UIDRef&, PMRect*) override {}
  PMReal GetPriority() override { return 0.0; }
  void Inval(const UIDRef&) override {
    if (InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>()) layout->InvalidateFrontView(kFalse);
  }
  bool16 WillPrint() override { return kFalse; }
  bool16 WillDraw(const UIDRef&) override { return kTrue; }
  bool16 HitTest(const UIDRef&, const PMPoint&) override { return kFalse; }

 private:
  static void DrawIcon(const UIDRef& shape, GraphicsData* gd, IQZAdornmentUtils* adornments) {
    const PMString path = adornments->GetIconPath(shape);
    IGraphicsPort* port = gd->GetGraphicsPort();
    if (path.IsEmpty() || !port) return;
    PNGArt art;
    if (!art.SetFile(IDFile(path), 1.0, 2.0)) return;
    port->setopacity(1.0);
    art.Draw(port, adornments->GetAdornmentOffset(shape), 0);
  }

  // The remarks of every page of the frame's spread that meet the frame.
  static void DrawRemarks(const UIDRef& shape, GraphicsData* gd) {
    IGraphicsPort* port = gd->GetGraphicsPort();
    IDataBase* db = shape.GetDataBase();
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(shape);
    if (!port || !db || !item) return;
    const UIDRef root(db, db->GetRootUID());
    InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(root);
    for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
      InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(spreads->GetNthSpreadUID(s), IID_ISPREAD)));
      if (!spread) continue;
      bool holdsFrame = false;
      for (int32 p = 0; p < spread->GetNumPages(); ++p) holdsFrame |= spread->GetNthPageUID(p) == item->GetPageUID();
      if (!holdsFrame) continue;
      for (int32 p = 0; p < spread->GetNumPages(); ++p)
        QZUIUtils::DrawRemarks(port, UIDRef(db, spread->GetNthPageUID(p)), shape);
      return;
    }
  }
};
CREATE_PMINTERFACE(CQZAdornment, kQZAdornmentImpl)

}  // namespace
