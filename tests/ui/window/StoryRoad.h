// What the companion text editor's roads through the real window share: the
// host started as the text editor with a story job of the user's on the
// server, the story's file as another program writes it, and the story's
// view in the window.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class StoryRoadTest : public RealWindowRoadTest {
 protected:
  static constexpr const char* kStoryJobID = "7210";
  static constexpr const char* kStoryName = "Ferry Timetable";
  static constexpr const char* kStoryFile = "ferry timetable.icml";
  static constexpr const char* kStoryText = "Ferries leave the harbour every hour.";

  void TearDown() override {
    RealWindowRoadTest::TearDown();
    HostSession::SetApplication(HostSession::Application::kLayout);
  }
  // The host started as qzhost --app incopy --gui starts it: the companion
  // text editor, with a story job of the user's on the server, its file
  // `content`.
  void StartTextEditor(const std::string& content) {
    PutUsersDraft(kStoryJobID, kStoryName, "P-ART", "Article", kStoryFile, content);
    HostSession::SetApplication(HostSession::Application::kTextEditor);
    ASSERT_NO_FATAL_FAILURE(StartHost());
  }
  // A story file as another program writes one: the story's text in its
  // elements.
  static std::string StoryFile(const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><Story><ParagraphStyleRange><Content>" + text +
           "</Content></ParagraphStyleRange></Story></Document>\n";
  }
  QPlainTextEdit* StoryView() const {
    for (auto* view : Window()->findChildren<QPlainTextEdit*>("storyview"))
      if (view->isVisible()) return view;
    return nullptr;
  }
  // The person right-clicks the story's row (the row named `name`) and
  // chooses `item` from its menu; `then` answers what the item opens.
  void ChooseFromStoryRowMenu(const QString& item, std::vector<Step> then = {}, const QString& name = kStoryName) {
    ChooseFromRowMenu(item, std::move(then), name);
  }
};

}  // namespace

}  // namespace real_window_road_test
