// A widget changed on another thread than the UI back end's (an idle task's
// thread holding the main thread's turn): the toolkit's widgets are the back
// end's thread's alone, so the back end hears of it from the main loop,
// in order, and not at all for a widget gone before then.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "HostUI.h"
#include "HostWidgets.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "SilentBackend.h"

// Compiled in one batch with other test files: its names stay its own.
namespace backend_thread_test {

// What the back end was told, and on which thread.
struct Told {
  IControlView* view;
  WidgetAspect aspect;
  bool destroyed;
  std::thread::id thread;
};

class RecordingBackend : public qztest::SilentBackend {
 public:
  std::vector<Told> told;

  const char* GetName() const override { return "recording"; }
  void WidgetChanged(IControlView* view, WidgetAspect aspect) override {
    told.push_back({view, aspect, false, std::this_thread::get_id()});
  }
  void WidgetDestroyed(IControlView* view) override {
    told.push_back({view, WidgetAspect::kValue, true, std::this_thread::get_id()});
  }
};

class BackendThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = HostUI::GetBackend();
    HostUI::SetBackend(&backend_);
  }
  void TearDown() override {
    HostMainLoop::RunUntil([] { return false; }, 0);
    HostUI::SetBackend(previous_);
  }
  static InterfacePtr<IControlView> NewLabel(WidgetID id) {
    return InterfacePtr<IControlView>(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kStaticText, id)));
  }
  static void SetTextOnAnotherThread(IControlView* label, const char* text) {
    std::thread other([label, text] {
      InterfacePtr<ITextControlData> data(label, IID_ITEXTCONTROLDATA);
      data->SetString(PMString(text));
    });
    other.join();
  }
  size_t ChangesOf(const IControlView* view) const {
    size_t changes = 0;
    for (const Told& told : backend_.told) changes += told.view == view && !told.destroyed;
    return changes;
  }

  RecordingBackend backend_;
  HostUIBackend* previous_ = nullptr;
};

TEST_F(BackendThreadTest, AChangeOnAnotherThreadReachesTheBackEndFromTheMainLoop) {
  InterfacePtr<IControlView> label = NewLabel(0x1AA5A0);
  InterfacePtr<IControlView> other = NewLabel(0x1AA5A1);
  ASSERT_TRUE(label && other);
  backend_.told.clear();

  SetTextOnAnotherThread(label.get(), "Downloading 12 bytes");
  EXPECT_TRUE(backend_.told.empty()) << "nothing told off the back end's thread";
  // A change made on the main thread meanwhile is told at once.
  InterfacePtr<ITextControlData>(other, IID_ITEXTCONTROLDATA)->SetString(PMString("Ready"));
  ASSERT_EQ(ChangesOf(other.get()), 1u);

  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return ChangesOf(label.get()) > 0; }, 5000));
  ASSERT_EQ(ChangesOf(label.get()), 1u);
  const Told& told = backend_.told.back();
  EXPECT_EQ(told.aspect, WidgetAspect::kValue);
  EXPECT_EQ(told.thread, std::this_thread::get_id()) << "on the main thread";
  EXPECT_EQ(InterfacePtr<ITextControlData>(label, IID_ITEXTCONTROLDATA)->GetString(),
            PMString("Downloading 12 bytes"))
      << "the widget model holds the text at once";
}

TEST_F(BackendThreadTest, AWidgetGoneBeforeTheMainLoopRanIsNotToldOfItsChange) {
  InterfacePtr<IControlView> label = NewLabel(0x1AA5A2);
  ASSERT_TRUE(label);
  IControlView* const gone = label.get();
  backend_.told.clear();
  SetTextOnAnotherThread(gone, "Uploading");
  label.reset();  // the widget goes, on the main thread
  // A marker posted after the change: once it ran, the change's turn was.
  bool markerRan = false;
  HostMainLoop::PostTask([&] { markerRan = true; });
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return markerRan; }, 5000));
  EXPECT_EQ(ChangesOf(gone), 0u) << "no change told for a widget that is gone";
  ASSERT_EQ(backend_.told.size(), 1u);
  EXPECT_TRUE(backend_.told[0].destroyed);
}

}  // namespace backend_thread_test
