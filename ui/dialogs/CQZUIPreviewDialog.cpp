// The job preview dialog (resource 63390): opened by a double click on a
// preview of a jobs panel, it shows the job's preview picture in a window
// sized to it, or the text of a text preview, and steps through the page
// previews of a layout with its four buttons. The controller, its observer,
// the large preview view, the buttons' tip, the dialog's resource and bosses.
#include <filesystem>
#include <memory>

#include "CGenericJobDialogController.h"
#include "CDialogObserver.h"
#include "CJobFileManager.h"
#include "CJobsPreviewCustomView.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostSaveCommands.h"
#include "HostWidgets.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "ITip.h"
#include "PNGArt.h"
#include "InterfacePtr.h"
#include "QZPreviewDialogPages.h"
#include "QZPreviewGeometry.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "QZUIResourceBuilders.h"
#include "QZUIUtils.h"

// Shows a job's preview and lets the person page through it. On opening, the controller finds the
// preview file, sizes the window to it, switches between picture and text, and sets up paging for
// an InDesign layout. The observer turns button clicks into GoTo calls, which move pages_,
// download that page's file under a LocalName and give it to the large view. previews_ and pages_
// are shared by these steps and must describe the same list. The resource and the bosses are
// declared by a static initializer.
PMString QZPreviewDialogPages::LocalName(const PMString& jobID, const PMString& serverName, int32 pageNumber,
                                         int32 index) {
  PMString name = jobID;
  name.Append("_");
  name.Append(FileUtils::GetBaseFileName(serverName));
  name.Append("_");
  // A negative page number is replaced by the place in the list, counted from 1. Page 12 gives 12
  // and page 0 stays 0, while page -1 at index 0 gives 1.
  name.AppendNumber(pageNumber >= 0 ? pageNumber : index + 1);
  name.Append(".");
  name.Append(FileUtils::GetExtension(serverName));
  return name;
}

namespace {

constexpr PMIID IID_IQZUIBUTTONTIPTEXT{IID_IQZUIBUTTONTOOLTIPTEXT};
constexpr ClassID kQZUIPreviewButtonBoss{0x1AA2F7};

// The error_code overloads report failures without throwing, so a path whose existence can't be
// checked counts as no file. Empty paths and folders are refused too.
bool IsFile(const PMString& path) {
  std::error_code error;
  const std::filesystem::path p(path.GetUTF8String());
  return !path.IsEmpty() && std::filesystem::exists(p, error) && !std::filesystem::is_directory(p, error);
}
bool IsValidPreviewFile(const PMString& path) {
  std::error_code error;
  return IsFile(path) && std::filesystem::file_size(std::filesystem::path(path.GetUTF8String()), error) > 0;
}
bool IsTextFile(const PMString& path) { return QZPreviewGeometry::HasTextPreviewName(path) && IsFile(path); }

// --- the large preview view: decoded at its frame's size ---

class CQZUILargePreviewCustomView : public CJobsPreviewCustomView {
 public:
  using CJobsPreviewCustomView::CJobsPreviewCustomView;

 protected:
  // Both outputs are written even when kFalse is returned. A frame of 200 by 0 gives kFalse, since
  // both sides must be above zero.
  bool16 RequestedSize(const PMRect& frame, int32* width, int32* height) const override {
    *width = int32(frame.Width());
    *height = int32(frame.Height());
    return *width > 0 && *height > 0 ? kTrue : kFalse;
  }
};
CREATE_PMINTERFACE(CQZUILargePreviewCustomView, kQZUILargePreviewCustomViewImpl)

// --- a navigation button's tip: the text its boss holds ---

class CQZUIButtonToolTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  // The string is the key SetNavigationTips stored on this same button; without the interface the
  // tip is empty.
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<IStringData> tip(this, IID_IQZUIBUTTONTIPTEXT);
    return tip ? tip->Get() : PMString();
  }
};
CREATE_PMINTERFACE(CQZUIButtonToolTip, kQZUIButtonToolTipImpl)

// --- the controller ---

class CQZUIPreviewDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    // Done outside the retry loop: the tips need no job data, so they are in place even if loading
    // the preview fails.
    SetNavigationTips();
    // Initialize runs again from its start only when HandleExceptionOnce returns true for the
    // failed attempt, counted from 0. UpdatePreview, the paging setup and the observer use the
    // same loop.
    for (int32 attempt = 0;; ++attempt) {
      try {
        Initialize();
        return;
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return;
      }
    }
  }
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}

  // Moves the position first, then loads. UpdatePreview has its own retry loop, so a repeated
  // download doesn't move the page a second time. The other three GoTo methods work alike.
  virtual void GoToFirstPreview() {
    pages_.GoToFirst();
    UpdatePreview();
  }
  virtual void GoToLastPreview() {
    pages_.GoToLast();
    UpdatePreview();
  }
  virtual void GoToNextPreview() {
    pages_.GoToNext();
    UpdatePreview();
  }
  virtual void GoToPreviousPreview() {
    pages_.GoToPrevious();
    UpdatePreview();
  }

  // The dialog serves one job, the first in its list; a missing or empty list gives an empty ID.
  PMString GetJobID() const {
    InterfacePtr<IQZUIJobIDListData> list(this, IID_IQZUIJOBIDLIST);
    return list && !list->Get().empty() ? list->Get()[0] : PMString();
  }

 private:
  void Log(const char* method) {
    QZUIUtils::LogInfo(PMString("CQZUIPreviewDialogController"), PMString(method), PMString());
  }
  InterfacePtr<ISysFileData> ViewFile() const {
    return InterfacePtr<ISysFileData>(FindWidget(kQZUILargePreviewWidgetID), IID_ISYSFILEDATA);
  }

  void Initialize() {
    Log("InitializeDialogFields");
    const PMString jobID = GetJobID();
    InterfacePtr<ISysFileData> file = ViewFile();
    if (!file) return;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return;
    // The copy the model keeps first; fetched when it has none (or an
    // empty one).
    InterfacePtr<IQZJobsModel> model(QueryJobModel());
    PMString path = model ? model->GetJobPreviewFile(jobID) : PMString();
    if (!IsValidPreviewFile(path)) path = utils->GetJobPreviewFile(jobID);
    // Sized before the file is set, so the view already has its final frame when it gets the
    // picture.
    SetWindowSize(path);
    if (IsTextFile(path)) SetTextPreviewData(path);
    else ShowImagePreview();
    // Without a preview the view shows the placeholder picture, which no
    // reader of previews decodes.
    file->Set(IsFile(path) ? IDFile(path)
                           : IDFile(HostResources::PNGResourceFile(kQZUIPluginID, kQZUIPreviewPlaceholderRsrcID)));
    // Comes last and catches std::exception itself, so trouble with the page list doesn't make the
    // loop above load the first preview again.
    IntializePreviewNavigationCtrl();
  }

  // The size starts from one of three cases: no file keeps 200 by 170, a text uses 350 by 300, and
  // a picture its own width and height. The frame is left untouched when the picture's width reads
  // as 0 or PreviewWindowSize returns false.
  void SetWindowSize(const PMString& path) {
    InterfacePtr<IControlView> dialog(this, IID_ICONTROLVIEW);
    if (!dialog) return;
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    const std::vector<PMRect> screens = panels ? panels->GetScreenAreas() : std::vector<PMRect>();
    const PMRect screen = screens.empty() ? PMRect(0, 0, 1920, 1080) : screens[0];
    PMReal width = 200, height = 170;
    if (IsFile(path)) {
      PMReal imageWidth = 350, imageHeight = 300;
      if (!IsTextFile(path)) {
        uint32 w = 0, h = 0;
        QZUIUtils::GetImageWidthAndHeight(IDFile(path), w, h);
        if (w == 0) return;
        imageWidth = w;
        imageHeight = h;
      }
      if (!QZPreviewGeometry::PreviewWindowSize(imageWidth, imageHeight, screen.Height(), &width, &height)) return;
    }
    // The window goes to the screen's top left corner. On a screen starting at 1920, 0 and without
    // a preview it spans 1920, 0 to 2120, 170, while the views inside it get 0, 0 to 200, 170.
    const PMRect frame(screen.Left(), screen.Top(), screen.Left() + width, screen.Top() + height);
    dialog->SetFrame(frame, kTrue);
    // The picture fills the window; it is decoded at that size.
    for (WidgetID id : {kQZUILargePreviewWidgetID, kQZUITextPreviewPanelWidgetID})
      if (IControlView* view = FindWidget(id)) view->SetFrame(PMRect(0, 0, width, height), kTrue);
  }

  void SetTextPreviewData(const PMString& path) {
    if (IControlView* image = FindWidget(kQZUILargePreviewWidgetID)) image->Hide();
    if (IControlView* text = FindWidget(kQZUITextPreviewPanelWidgetID)) text->Show();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<ITextControlData> text(FindWidget(kQZUITextPreviewWidgetID), IID_ITEXTCONTROLDATA);
    if (!utils || !text) return;
    PMString content = utils->GetTailOfFile(path, 0);
    // The file's text is content and not a string key, so it must not be looked up for
    // translation.
    content.SetTranslatable(kFalse);
    text->SetString(content, kTrue, kTrue);
  }
  void ShowImagePreview() {
    if (IControlView* image = FindWidget(kQZUILargePreviewWidgetID)) image->Show();
    if (IControlView* text = FindWidget(kQZUITextPreviewPanelWidgetID)) text->Hide();
  }

  // The resource hides the button row; it is shown here only for a job that is found, has an ID
  // and has an InDesign work file. Other jobs leave with previews_ unfilled.
  void IntializePreviewNavigationCtrl() {
    for (int32 attempt = 0;; ++attempt) {
      try {
        InterfacePtr<IQZJobsModel> model(QueryJobModel());
        if (!model) return;
        std::unique_ptr<CQZJobTO> job(model->FindJob(GetJobID()));
        if (!job || job->GetJobID().IsEmpty()) return;
        if (!CJobFileManager::IsInDesignFile(job->GetWorkFile())) return;
        IControlView* navigation = FindWidget(kQZUIPreviewNavigationWidgetID);
        if (navigation) navigation->Show();
        // In this case the row is visible but disabled, and the page list is not loaded.
        if (job->GetPreviewCount(1) == 1) {
          if (navigation) navigation->Disable();
          return;
        }
        // The list and its count are set together: pages_.current indexes previews_, so a new list
        // without a Reset could leave it past the end.
        previews_ = job->GetLargePreviews();
        pages_.Reset(int32(previews_.size()));
        EnableOrDisableNavigationCtrl();
        return;
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return;
      }
    }
  }

  // Each page button names where it goes in its tip: the buttons show only
  // arrows.
  void SetNavigationTips() {
    const struct {
      WidgetID button;
      const char* key;
    } tips[] = {{kQZUIPreviewFirstButtonWidgetID, "0x1aa100kQZUIPreviewFirstPageTipKey"},
                {kQZUIPreviewPreviousButtonWidgetID, "0x1aa100kQZUIPreviewPreviousPageTipKey"},
                {kQZUIPreviewNextButtonWidgetID, "0x1aa100kQZUIPreviewNextPageTipKey"},
                {kQZUIPreviewLastButtonWidgetID, "0x1aa100kQZUIPreviewLastPageTipKey"}};
    for (const auto& tip : tips) {
      InterfacePtr<IStringData> text(FindWidget(tip.button), IID_IQZUIBUTTONTIPTEXT);
      if (text) text->Set(PMString(tip.key));
    }
  }

  // First and Previous share one answer, Next and Last the other. It has to run after pages_
  // changes, or the buttons would still show the state of the page before.
  void EnableOrDisableNavigationCtrl() {
    const bool16 back = pages_.CanGoBack(), on = pages_.CanGoOn();
    for (WidgetID id : {kQZUIPreviewFirstButtonWidgetID, kQZUIPreviewPreviousButtonWidgetID})
      if (IControlView* button = FindWidget(id)) button->Enable(back);
    for (WidgetID id : {kQZUIPreviewNextButtonWidgetID, kQZUIPreviewLastButtonWidgetID})
      if (IControlView* button = FindWidget(id)) button->Enable(on);
  }

  PMString GetPreviewFile() const {
    // An empty list or a position outside it gives an empty path, and nothing is downloaded.
    if (!pages_.IsInList(int32(previews_.size()))) return PMString();
    const CQZFileInfoTO& page = previews_[size_t(pages_.current)];
    return page.Download(
        QZPreviewDialogPages::LocalName(GetJobID(), page.GetFileInfoName(), page.GetPagenumber(), pages_.current));
  }

  void UpdatePreview() {
    for (int32 attempt = 0;; ++attempt) {
      try {
        Log("UpdatePreview");
        const PMString path = GetPreviewFile();
        IControlView* view = FindWidget(kQZUILargePreviewWidgetID);
        InterfacePtr<ISysFileData> file = ViewFile();
        if (!view || !file) return;
        // Without a usable file the view keeps the one it had; the redraw and the button states
        // still follow.
        if (IsValidPreviewFile(path)) file->Set(IDFile(path));
        view->ForceRedraw();
        EnableOrDisableNavigationCtrl();
        return;
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return;
      }
    }
  }

  K2Vector<CQZFileInfoTO> previews_;
  QZPreviewDialogPages pages_;
};
CREATE_PMINTERFACE(CQZUIPreviewDialogController, kQZUIPreviewDialogControllerImpl)

// --- the observer: the four buttons ---

class CQZUIPreviewDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
  }
  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    const WidgetID id = WidgetOf(theSubject);
    // The GoTo methods belong to the concrete class, so the controller found on this boss is cast
    // to it; with a controller of another class the click does nothing here.
    InterfacePtr<IDialogController> base(this, IID_IDIALOGCONTROLLER);
    auto* controller = dynamic_cast<CQZUIPreviewDialogController*>(base.get());
    if (!controller) return;
    for (int32 attempt = 0;; ++attempt) {
      try {
        if (id == kQZUIPreviewFirstButtonWidgetID) controller->GoToFirstPreview();
        else if (id == kQZUIPreviewPreviousButtonWidgetID) controller->GoToPreviousPreview();
        else if (id == kQZUIPreviewNextButtonWidgetID) controller->GoToNextPreview();
        else if (id == kQZUIPreviewLastButtonWidgetID) controller->GoToLastPreview();
        return;
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return;
      }
    }
  }

 private:
  // Drives both attach and detach, so the two stay matched. A further button needs an entry here,
  // a branch in Update and a widget in the resource.
  static constexpr WidgetID kButtons[] = {kQZUIPreviewFirstButtonWidgetID, kQZUIPreviewPreviousButtonWidgetID,
                                          kQZUIPreviewNextButtonWidgetID, kQZUIPreviewLastButtonWidgetID};
};
CREATE_PMINTERFACE(CQZUIPreviewDialogObserver, kQZUIPreviewDialogObserverImpl)

// --- the resource and the bosses ---

WidgetSpec NavigationButton(WidgetID id, const char* label) {
  WidgetSpec button = HostWidgets::Widget(WidgetKind::kButton, id, label);
  // This boss carries the tip interface and the tip's text, which CQZUIButtonToolTip and
  // SetNavigationTips look for on the button.
  button.boss = kQZUIPreviewButtonBoss;
  return button;
}

// The value itself carries nothing: initializing it runs the lambda once, which declares the
// dialog and its bosses without a call from elsewhere.
const bool gDeclared = [] {
  using namespace QZUIResources;
  WidgetSpec image = Widget(WidgetKind::kImage, kQZUILargePreviewWidgetID);
  // This boss brings in CQZUILargePreviewCustomView. The frame below equals the 200 by 170 that
  // SetWindowSize uses without a preview.
  image.boss = kQZUILargePreviewViewBoss;
  image.iconRsrcID = kQZUIPreviewPlaceholderRsrcID;
  image.frame = PMRect(0, 0, 200, 170);
  WidgetSpec text = Panel(kQZUITextPreviewPanelWidgetID, {Widget(WidgetKind::kMultiLineEdit, kQZUITextPreviewWidgetID)},
                          kFalse);
  text.children[0].enabled = kFalse;  // read here, never typed in
  WidgetSpec navigation = Row({NavigationButton(kQZUIPreviewFirstButtonWidgetID, "|<"),
                               NavigationButton(kQZUIPreviewPreviousButtonWidgetID, "<"),
                               NavigationButton(kQZUIPreviewNextButtonWidgetID, ">"),
                               NavigationButton(kQZUIPreviewLastButtonWidgetID, ">|")});
  navigation.widgetID = kQZUIPreviewNavigationWidgetID;
  navigation.visible = kFalse;
  DeclareDialog(kQZUIPreviewDialogRsrcID, kQZUIPreviewDialogBoss, "", {image, text, navigation, OKCancel(kInvalidWidgetID)});

  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  // Interfaces queried by ID above must be listed under the right boss: the job ID list on the
  // dialog, the file data on the large view, the tip text on the buttons. If the file data were
  // missing, for example, ViewFile would give null and Initialize would stop before sizing the
  // window.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUIPreviewDialogBoss, "kQZUIPreviewDialogBoss",
        {view, subject, {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
         {IID_IDIALOGCONTROLLER, kQZUIPreviewDialogControllerImpl}, {IID_IOBSERVER, kQZUIPreviewDialogObserverImpl},
         {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl}}},
       {kQZUILargePreviewViewBoss, "kQZUILargePreviewViewBoss",
        {{IID_ICONTROLVIEW, kQZUILargePreviewCustomViewImpl}, subject, parent, {IID_ISYSFILEDATA, kWidgetFileDataImpl}}},
       {kQZUIPreviewButtonBoss, "kQZUIPreviewButtonBoss",
        {view, subject, parent, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_ITIP, kQZUIButtonToolTipImpl},
         {IID_IQZUIBUTTONTIPTEXT, kStringDataImpl}}}});
  return true;
}();

}  // namespace
