// Arbitrary bytes as the arrangement of the application window's docks that
// the host's workspace file keeps (its <docks layout="..."/>, the bytes Qt's
// main window saved, in base64), put back as at a start with the window open
// (HostWorkspace::RestorePalettes, through the Qt back end's restore of its
// docks), with two palettes registered as a plug-in registers its panels.
//
// The input: one byte saying which palettes the file names as shown (bit 0,
// bit 1), then the arrangement's bytes.
//
// Checked: each palette keeps its dock in the window, shown exactly when the
// panel manager says it is shown; the arrangement then written back
// (HostWorkspace::SavePalettes) and put back again by the next start comes
// back as it was, and is in the form the host reads back. A crash or
// sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <QApplication>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QProxyStyle>
#include <QToolBar>

#include "FuzzQt.h"
#include "HostPaletteWorkspace.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"
#include "QtBackend.h"
#include "QtDockState.h"

namespace {

constexpr int32 kPalettes[] = {0x7B0A21, 0x7B0A22};

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "docklayout_fuzzer: %s\ninput (base64): %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

void WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size()))
    Fail("cannot write " + path, "");
  std::fclose(file);
}

QDockWidget* DockOf(QMainWindow* window, int32 id) {
  return window->findChild<QDockWidget*>(QString("palette-%1").arg(id, 0, 16));
}

// Each palette keeps its dock in the window, shown as the panel manager says.
void CheckDocks(QMainWindow* window, IPanelMgr& panels, const std::string& shown) {
  for (const int32 id : kPalettes) {
    QDockWidget* dock = DockOf(window, id);
    if (!dock) Fail("a palette lost its dock", shown);
    if (!dock->isFloating() && window->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
      Fail("a palette's dock is neither docked nor floating", shown);
    if (dock->isHidden() == (panels.IsPanelShown(id) != kFalse))
      Fail(std::string("a palette the panel manager calls ") + (panels.IsPanelShown(id) ? "shown" : "hidden") +
               " is " + (dock->isHidden() ? "hidden" : "shown"),
           shown);
  }
}

// Where each dock of the window is, as a person sees it (by name: Qt keeps
// its docks in no order of the person's).
std::string Arrangement(QMainWindow* window) {
  std::set<std::string> docks;
  for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
    std::set<std::string> tabbedWith;
    for (QDockWidget* other : window->tabifiedDockWidgets(dock)) tabbedWith.insert(other->objectName().toStdString());
    std::string text = dock->objectName().toStdString() + ":" + std::to_string(int(window->dockWidgetArea(dock))) +
                       (dock->isFloating() ? " floating" : "") + (dock->isHidden() ? " hidden" : "") + " with";
    for (const std::string& other : tabbedWith) text += " " + other;
    docks.insert(text);
  }
  std::string text;
  for (const std::string& dock : docks) text += dock + "; ";
  return text;
}

// The window's state (QMainWindow::saveState) as each input begins from it,
// kept once the window is open.
QByteArray& OpenedState() {
  static QByteArray* state = new QByteArray;  // held for the life of the process
  return *state;
}

// Each input begins from the window as it opens: its docks on the right,
// its tool bar on the left, so that what an input does is its own. Most
// inputs are arrangements Qt refuses, which leave the window as it opened:
// its state tells, and then nothing is moved (docking every dock again, with
// the layout and the floating title bars made anew, was a third of an
// input's time).
void ResetWindow(QMainWindow* window) {
  if (!OpenedState().isEmpty() && window->saveState() == OpenedState()) return;
  for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
    // Qt takes a dock out of the window and puts it back even when it was
    // not floating (most of the reset's time): only a floating one is.
    if (dock->isFloating()) dock->setFloating(false);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
  }
  for (QToolBar* bar : window->findChildren<QToolBar*>()) window->addToolBar(Qt::LeftToolBarArea, bar);
}

// Painting is Qt's own work, which the offscreen platform does in full into
// its backing store, and none of it is what this target looks at: the
// requests to paint are dropped, so each input's turns of the event loop
// only lay out and delete (painting was near a fifth of an input's time).
class NoPainting : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::UpdateRequest || type == QEvent::UpdateLater || type == QEvent::Paint) return true;
    return QObject::eventFilter(watched, event);
  }
};

// Each dock's title bar asks the style for its buttons' icons whenever it is
// laid out, and the style makes their pictures anew each time (a third of an
// input's time went to that). The pictures are the same every time: the
// target's style makes each once and hands it out from then on.
class KeptIcons : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    auto it = icons_.find(which);
    if (it == icons_.end()) it = icons_.emplace(which, QProxyStyle::standardIcon(which, option, widget)).first;
    return it->second;
  }

 private:
  mutable std::map<StandardPixmap, QIcon> icons_;
};

// A turn of the event loop as the running application takes it: the
// window lays itself out, and what Qt let go of (the finished moves of the
// docks) is deleted, as it is once control is back in a running loop, which
// the target never enters.
void Settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS
QZ_FUZZ_QT_LEAK_SUPPRESSIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Once: the session, its palettes docked in the open application window,
  // and the files in a private folder.
  static IPanelMgr* panels = [] {
    qzfuzz::StartQtOnce("qz-docklayout-fuzzer");
    IPanelMgr* held = QueryPanelMgr().forget();  // held for the life of the process
    if (!held) Fail("no panel manager", "");
    for (const int32 id : kPalettes) {
      InterfacePtr<IControlView> view(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, id)));
      if (!view) Fail("no panel widget", "");
      held->RegisterPanel(view.get());
    }
    QCoreApplication::instance()->installEventFilter(new NoPainting);  // held for the life of the process
    QApplication::setStyle(new KeptIcons);  // the application's from now on
    HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("docks"));
    for (const int32 id : kPalettes) held->ShowPanel(id);
    // The state every input begins from: the window as it opened, put
    // as ResetWindow puts it.
    if (QMainWindow* opened = HostUIQt::GetMainWindow()) {
      Settle();
      ResetWindow(opened);
      Settle();
      OpenedState() = opened->saveState();
    }
    return held;
  }();
  static const std::string folder = qzfuzz::PrivateFolder("qz-docklayout-fuzzer");
  static const std::string input = folder + "/workspace.xml";
  static const std::string saved = folder + "/saved.xml";
  QMainWindow* window = HostUIQt::GetMainWindow();
  if (!window) Fail("the application window went", "");
  if (size < 1) return 0;
  ResetWindow(window);

  const QByteArray layout =
      QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1)).toBase64();
  const std::string shown = std::to_string(data[0]) + " " + layout.toStdString();
  std::string text = "<workspace>";
  for (int i = 0; i < 2; ++i)
    text += "<dock><palette id=\"" + std::to_string(kPalettes[i]) + "\" shown=\"" +
            ((data[0] >> i) & 1 ? "true" : "false") + "\" left=\"0\" top=\"0\"/></dock>";
  text += "<docks layout=\"" + layout.toStdString() + "\"/></workspace>";
  WriteFile(input, text);

  if (HostWorkspace::RestorePalettes(input) != 2) Fail("the file's two palettes were not both restored", shown);
  Settle();
  CheckDocks(window, *panels, shown);

  // What a quit writes, and the next start puts back, is the arrangement
  // the person left: each palette in the same area, floating or not, shown
  // or hidden, tabbed with the same others (sizes settle as the window lays
  // itself out, and are not compared).
  const std::string before = Arrangement(window);
  // Whatever the window holds now, what it writes is read at the next start.
  HostUIBackend* backend = HostUI::GetBackend();
  const std::string written = backend ? backend->SaveDockLayout() : std::string();
  // The docks' part: what comes before the window's own place (";").
  const std::string docks = written.substr(0, written.find(';'));
  if (!HostUIQt::IsDockStateWellFormed(QByteArray::fromBase64(QByteArray::fromStdString(docks))))
    Fail("what the window writes of its docks would not be read back: " + written, shown);
  if (HostWorkspace::SavePalettes(saved) != kSuccess) Fail("the workspace could not be written", shown);
  // The round trip of a state already put back once is not put back again:
  // most inputs are arrangements Qt refuses, which leave the window as it
  // opened, and the second restore of the same few states cost as much as
  // the input's own. What is kept is the window's state as written and
  // which palettes are shown, all that the restore reads; a state whose
  // round trip failed has ended the run.
  static std::set<std::string>* const tripped = new std::set<std::string>;  // held for the life of the process
  std::string key = written + "|";
  for (const int32 id : kPalettes) key += panels->IsPanelShown(id) ? '1' : '0';
  if (tripped->count(key) > 0) return 0;
  if (tripped->size() > 4096) *tripped = std::set<std::string>();  // bounded, freed as a whole
  tripped->insert(key);
  // The host's own palettes (the Links panel) are written with the two.
  if (HostWorkspace::RestorePalettes(saved) != panels->GetPanelCount())
    Fail("the written workspace does not name every palette", shown);
  Settle();
  CheckDocks(window, *panels, shown);
  const std::string after = Arrangement(window);
  if (after != before) Fail("the docks' arrangement changed through a save and a restore: " + before + " became " + after, shown);
  return 0;
}
