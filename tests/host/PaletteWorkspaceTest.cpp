// The palettes' places kept between runs: what one session leaves is read
// back by the next once its panels are registered again.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>

#include "ComponentModel.h"
#include "HostClock.h"
#include "HostIDs.h"
#include "HostPaletteWorkspace.h"
#include "HostSession.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IIDXMLDOMNode.h"
#include "IPMStream.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace palette_workspace_test {

constexpr int32 kFirst = 0x7F5A01;
constexpr int32 kSecond = 0x7F5A02;
constexpr int32 kLater = 0x7F5A03;

// The panels a plug-in registers at start, none shown yet.
void RegisterPanels(std::initializer_list<int32> ids) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  ASSERT_TRUE(panels);
  for (int32 id : ids) {
    InterfacePtr<IControlView> view(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, id)));
    ASSERT_TRUE(view);
    panels->RegisterPanel(view.get());
  }
}

struct Place {
  bool shown;
  double left, top;
  bool operator==(const Place& o) const { return shown == o.shown && left == o.left && top == o.top; }
};
std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << (p.shown ? "shown" : "hidden") << " at " << p.left << "," << p.top;
}

Place PlaceOf(int32 id) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  const PMPoint at = panels->GetPalettePosition(id);
  return {panels->IsPanelShown(id) != kFalse, at.X().GetValue(), at.Y().GetValue()};
}

TEST(PaletteWorkspaceTest, PalettesComeBackWhereTheyWereLeftAtTheNextStart) {
  qztest::TempDir folder;
  const std::string file = (folder / "workspace.xml").string();
  {
    ScopedHostSession session;
    RegisterPanels({kFirst, kSecond});
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    panels->ShowPanel(kFirst);
    panels->SetPalettePosition(kFirst, PMPoint(120, 80));
    panels->ShowPanel(kSecond);
    panels->SetPalettePosition(kSecond, PMPoint(30, 400));
    panels->HidePanel(kSecond);  // closed by the person: it stays closed
    ASSERT_EQ(HostWorkspace::SavePalettes(file), kSuccess);
  }
  {
    ScopedHostSession session;
    RegisterPanels({kFirst, kSecond, kLater});
    EXPECT_EQ(PlaceOf(kFirst), (Place{false, 0, 0})) << "a new session starts from nothing";
    EXPECT_EQ(HostWorkspace::RestorePalettes(file), 2);
    EXPECT_EQ(PlaceOf(kFirst), (Place{true, 120, 80}));
    EXPECT_EQ(PlaceOf(kSecond), (Place{false, 30, 400}));
    EXPECT_EQ(PlaceOf(kLater), (Place{false, 0, 0})) << "a palette the file does not name is left alone";
  }
  {
    // A palette no plug-in registers any more is skipped.
    ScopedHostSession session;
    RegisterPanels({kSecond});
    EXPECT_EQ(HostWorkspace::RestorePalettes(file), 1);
    EXPECT_EQ(PlaceOf(kSecond), (Place{false, 30, 400}));
  }
}

// The file kept written while the host runs: a session that ends without
// the quit's own write (the host killed) leaves the palettes as they stood
// at its last turn of the loop, for the next start to put back. Nothing is
// written before the loop turns, nor once keeping stops, nor as the ending
// session takes its palettes down.
TEST(PaletteWorkspaceTest, AHostKilledLeavesThePalettesAsTheyLastStood) {
  qztest::TempDir folder;
  const std::string file = (folder / "workspace.xml").string();
  struct StopKeeping {
    ~StopKeeping() { HostWorkspace::KeepPalettesWritten(std::string()); }
  } stopKeeping;
  struct Case {
    const char* name;
    bool turnAfterShowing;  // the loop turns once both palettes show
    bool keepStops;         // keeping stops before the last change
    Place first, second;    // what the next start puts back
  };
  const Case cases[] = {
      {"killed after the loop turned: the palettes as they last stood", true, false, {true, 40, 50}, {false, 0, 0}},
      {"killed before the loop turned: the file as it was", false, false, {false, 0, 0}, {false, 0, 0}},
      {"keeping stopped (the quit writes itself): the change after it is not written", true, true, {true, 40, 50},
       {true, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier run quit with no palette shown.
    qztest::WriteFile(file, "<workspace></workspace>");
    {
      ScopedHostSession session;
      RegisterPanels({kFirst, kSecond});
      HostWorkspace::RestorePalettes(file);
      HostWorkspace::KeepPalettesWritten(file);
      InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
      panels->ShowPanel(kFirst);
      panels->SetPalettePosition(kFirst, PMPoint(40, 50));
      panels->ShowPanel(kSecond);
      if (c.turnAfterShowing)
        while (HostMainLoop::RunOnce(0) > 0) {
        }
      if (c.keepStops) HostWorkspace::KeepPalettesWritten(std::string());
      panels->HidePanel(kSecond);
      if (c.turnAfterShowing)
        while (HostMainLoop::RunOnce(0) > 0) {
        }
      // Killed: the session ends with no write of its own.
    }
    ScopedHostSession next;
    RegisterPanels({kFirst, kSecond});
    HostWorkspace::KeepPalettesWritten(std::string());
    HostWorkspace::RestorePalettes(file);
    EXPECT_EQ(PlaceOf(kFirst), c.first);
    EXPECT_EQ(PlaceOf(kSecond), c.second);
  }
}

// A person's drag of a palette tells of a change at each step: the file
// kept written is written once the changes stopped for
// kArrangementSettleMs, once, and not while they go on.
TEST(PaletteWorkspaceTest, ArrangementChangesAreWrittenOnceThePersonStops) {
  qztest::TempDir folder;
  const std::string file = (folder / "workspace.xml").string();
  struct StopKeeping {
    ~StopKeeping() { HostWorkspace::KeepPalettesWritten(std::string()); }
  } stopKeeping;
  ScopedHostSession session;
  HostClock::UseVirtualClock();
  RegisterPanels({kFirst});
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kFirst);
  HostWorkspace::KeepPalettesWritten(file);
  const std::string untouched = "<workspace>untouched</workspace>";
  qztest::WriteFile(file, untouched);
  const auto turn = [](int64 ms) {
    HostClock::Advance(ms);
    while (HostMainLoop::RunOnce(0) > 0) {
    }
  };
  // The drag's steps, each sooner after the last than the wait.
  for (int step = 0; step < 5; ++step) {
    HostWorkspace::ArrangementChanged();
    turn(HostWorkspace::kArrangementSettleMs / 2);
    EXPECT_EQ(qztest::ReadFile(file), untouched) << "written during the drag, at step " << step;
  }
  turn(HostWorkspace::kArrangementSettleMs);
  EXPECT_NE(qztest::ReadFile(file).find("shown=\"true\""), std::string::npos) << "written once the drag stopped";
  qztest::WriteFile(file, untouched);
  turn(10 * HostWorkspace::kArrangementSettleMs);
  EXPECT_EQ(qztest::ReadFile(file), untouched) << "written once";
  // Not kept: nothing is written.
  HostWorkspace::KeepPalettesWritten(std::string());
  HostWorkspace::ArrangementChanged();
  turn(10 * HostWorkspace::kArrangementSettleMs);
  EXPECT_EQ(qztest::ReadFile(file), untouched);
}

// A missing, broken or hand-edited file changes nothing it cannot read.
TEST(PaletteWorkspaceTest, AFileThatCannotBeReadLeavesThePalettesAsTheyAre) {
  qztest::TempDir folder;
  ScopedHostSession session;
  RegisterPanels({kFirst});
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kFirst);
  panels->SetPalettePosition(kFirst, PMPoint(5, 6));
  const std::string id = std::to_string(kFirst);
  const struct {
    const char* name;
    std::string text;
    int32 restored;
    Place place;
  } cases[] = {
      {"missing", "", 0, {true, 5, 6}},
      {"cut short", "<workspace><dock active-palette=\"" + id + "\"><palette id=\"" + id, 0, {true, 5, 6}},
      {"another root", "<palettes><palette id=\"" + id + "\" shown=\"false\"/></palettes>", 0, {true, 5, 6}},
      {"not numbers", "<workspace><dock><palette id=\"" + id + "\" left=\"x\" top=\"7\" shown=\"maybe\"/></dock></workspace>",
       1, {true, 5, 6}},
      // Numbers past 32 bits: a place that could not be written back, an ID
      // that cut to 32 bits would name this palette.
      {"a place too far", "<workspace><dock><palette id=\"" + id +
                              "\" left=\"9223372036854775807\" top=\"7\" shown=\"true\"/></dock></workspace>",
       1, {true, 5, 6}},
      {"an ID too wide", "<workspace><dock><palette id=\"" + std::to_string(int64(kFirst) + (int64(1) << 32)) +
                             "\" left=\"1\" top=\"2\" shown=\"false\"/></dock></workspace>",
       0, {true, 5, 6}},
  };
  for (const auto& c : cases) {
    const std::string file = (folder / (std::string(c.name) + ".xml")).string();
    if (!c.text.empty()) qztest::WriteFile(file, c.text);
    EXPECT_EQ(HostWorkspace::RestorePalettes(file), c.restored) << c.name;
    EXPECT_EQ(PlaceOf(kFirst), c.place) << c.name;
  }
  EXPECT_EQ(HostWorkspace::RestorePalettes(""), 0);
  EXPECT_NE(HostWorkspace::SavePalettes((folder / "no-such-folder" / "w.xml").string()), kSuccess);
}

// The plug-ins read XML through the host long before the host puts its
// palettes back (their start-up, their preferences): the host's XML reader
// refuses every outside resource once in use, and the workspace file must
// still be read.
TEST(PaletteWorkspaceTest, TheFileIsReadOnceThePlugInsHaveReadXML) {
  qztest::TempDir folder;
  const std::string file = (folder / "workspace.xml").string();
  const std::string id = std::to_string(kFirst);
  qztest::WriteFile(file, "<workspace><dock active-palette=\"" + id + "\"><palette id=\"" + id +
                              "\" shown=\"true\" left=\"40\" top=\"50\"/></dock></workspace>");
  ScopedHostSession session;
  const std::string xml = "<preferences/>";
  InterfacePtr<IIDXMLDOMParser> parser(CreateObject2<IIDXMLDOMParser>(kXMLParserServiceBoss, IID_IXMLDOMPARSER));
  ASSERT_TRUE(parser);
  InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(xml.data(), xml.size()));
  delete parser->Parse(stream.get(), 0, 0, 0);
  RegisterPanels({kFirst});
  EXPECT_EQ(HostWorkspace::RestorePalettes(file), 1);
  EXPECT_EQ(PlaceOf(kFirst), (Place{true, 40, 50}));
}

// A file far larger than the host ever writes is not read into memory: it is
// refused at once (however well-formed), kept aside under a name of its own
// beside an earlier one, and the palettes start from the defaults.
TEST(PaletteWorkspaceTest, AFileTooLargeToBeTheHostsOwnIsSetAsideUnread) {
  qztest::TempDir folder;
  ScopedHostSession session;
  RegisterPanels({kFirst});
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kFirst);
  panels->SetPalettePosition(kFirst, PMPoint(5, 6));
  const std::string file = (folder / "workspace.xml").string();
  const std::string valid = "<workspace><dock><palette id=\"" + std::to_string(kFirst) +
                            "\" left=\"1\" top=\"2\" shown=\"false\"/></dock></workspace>";
  // Well-formed, padded with blanks past the limit.
  const std::string large = valid + std::string(HostWorkspace::kMaxWorkspaceFileBytes, ' ');
  qztest::WriteFile(file + ".set-aside", "an earlier one");
  qztest::WriteFile(file, large);
  EXPECT_EQ(HostWorkspace::RestorePalettes(file), 0);
  EXPECT_EQ(PlaceOf(kFirst), (Place{true, 5, 6}));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(qztest::ReadFile(file + ".set-aside"), "an earlier one");
  EXPECT_EQ(std::filesystem::file_size(file + ".set-aside-2"), large.size());
  // The same text within the limit is read as ever.
  qztest::WriteFile(file, valid);
  EXPECT_EQ(HostWorkspace::RestorePalettes(file), 1);
  EXPECT_EQ(PlaceOf(kFirst), (Place{false, 1, 2}));
}

}  // namespace palette_workspace_test
