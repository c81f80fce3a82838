// A dialog's title bar as the window manager is asked to draw it: the
// host's dialogs (a plug-in's dialog, a question's alert) tell the window manager through the window's Motif hints that
// they may be moved, resized and closed but not minimised or maximised, and
// say which window they belong to (their transient parent, the application
// window), so the manager keeps them in front of it. What the manager then
// allows is read back from the window, and the screen is pictured.
#include "RealWindowRoad.h"

#include <xcb/xcb.h>

#include <cstring>

#include "HostAlerts.h"
#include "QZUIUtils.h"

namespace real_window_road_test {
namespace {

// The Motif hints' flags and bits (as the window manager reads them).
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionAll = 1u << 0;
constexpr uint32_t kFunctionResize = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kFunctionMinimize = 1u << 3;
constexpr uint32_t kFunctionMaximize = 1u << 4;
constexpr uint32_t kFunctionClose = 1u << 5;
constexpr uint32_t kDecorationAll = 1u << 0;
constexpr uint32_t kDecorationTitle = 1u << 3;
constexpr uint32_t kDecorationMinimize = 1u << 5;
constexpr uint32_t kDecorationMaximize = 1u << 6;

// A window's properties as the X server holds them, through a connection of
// the test's own.
class XProperties {
 public:
  XProperties() : x_(xcb_connect(OwnDisplay::Get().Name().c_str(), nullptr)) {}
  ~XProperties() {
    if (x_) xcb_disconnect(x_);
  }
  bool Connected() const { return x_ && !xcb_connection_has_error(x_); }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
  }
  std::string AtomName(xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(x_, xcb_get_atom_name(x_, atom), nullptr);
    std::string name = reply ? std::string(xcb_get_atom_name_name(reply),
                                           static_cast<size_t>(xcb_get_atom_name_name_length(reply)))
                             : std::string();
    std::free(reply);
    return name;
  }
  // The 32-bit values of a property (empty when the window has none).
  std::vector<uint32_t> Values(xcb_window_t window, const char* property) {
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (reply && reply->format == 32) {
      const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }
  // A text property (UTF-8 or Latin-1) as the window manager reads it.
  std::string Text(xcb_window_t window, const char* property) {
    std::string text;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (reply && reply->format == 8)
      text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                  static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
  }
  std::vector<std::string> AtomNames(xcb_window_t window, const char* property) {
    std::vector<std::string> names;
    for (uint32_t atom : Values(window, property)) names.push_back(AtomName(atom));
    return names;
  }

 private:
  xcb_connection_t* x_;
};

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

class DialogTitleBarRoadsTest : public RealWindowRoadTest {
 protected:
  // What the dialog asks of the window manager, as the window carries it:
  // moved, resized and closed, never minimised or maximised; a title; in
  // front of the application window. What the manager allows is kept for
  // the report.
  void ExpectADialogsTitleBar(QWidget* dialog, const std::string& what, bool resizable = true) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(dialog && dialog->windowHandle());
    XProperties x;
    ASSERT_TRUE(x.Connected());
    const auto window = static_cast<xcb_window_t>(dialog->winId());
    const std::vector<uint32_t> hints = x.Values(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u) << "the dialog tells the window manager its title bar";
    const uint32_t flags = hints[0], functions = hints[1], decorations = hints[2];
    ASSERT_TRUE(flags & kHintsFunctions);
    EXPECT_EQ(functions & kFunctionAll, 0u) << "not every function";
    EXPECT_TRUE(functions & kFunctionMove);
    EXPECT_TRUE(functions & kFunctionResize);
    EXPECT_TRUE(functions & kFunctionClose);
    EXPECT_FALSE(functions & kFunctionMinimize) << "no minimise";
    EXPECT_FALSE(functions & kFunctionMaximize) << "no maximise";
    ASSERT_TRUE(flags & kHintsDecorations);
    EXPECT_EQ(decorations & kDecorationAll, 0u) << "not every decoration";
    EXPECT_TRUE(decorations & kDecorationTitle);
    EXPECT_FALSE(decorations & kDecorationMinimize) << "no minimise button";
    EXPECT_FALSE(decorations & kDecorationMaximize) << "no maximise button";
    const std::vector<uint32_t> owner = x.Values(window, "WM_TRANSIENT_FOR");
    ASSERT_EQ(owner.size(), 1u) << "it belongs to a window";
    EXPECT_EQ(owner[0], static_cast<uint32_t>(Window()->winId())) << "the application window";
    const std::vector<std::string> types = x.AtomNames(window, "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_DIALOG");
    // What the window manager makes of it (some managers draw their own
    // buttons whatever a window asks): kept in the test's output.
    const std::string allowed = Joined(x.AtomNames(window, "_NET_WM_ALLOWED_ACTIONS"));
    // A window that keeps its size is never offered for maximising, by any
    // window manager (this one offers a dialog's minimising whatever the
    // window asks).
    if (!resizable) {
      EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "it keeps its size";
      EXPECT_EQ(allowed.find("MAXIMIZE"), std::string::npos) << allowed;
      EXPECT_EQ(allowed.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << allowed;
    }
    RecordProperty(what + " allowed", allowed);
    std::printf("%s: _MOTIF_WM_HINTS flags=%#x functions=%#x decorations=%#x; _NET_WM_ALLOWED_ACTIONS: %s\n",
                what.c_str(), flags, functions, decorations, Joined(x.AtomNames(window, "_NET_WM_ALLOWED_ACTIONS")).c_str());
  }
};

TEST_F(DialogTitleBarRoadsTest, DialogsAskForATitleBarWithCloseOnlyInFrontOfTheApplicationWindow) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // A plug-in's dialog: the login dialog from the plug-in's menu.
  Chain({{"the login dialog shows", [] { return FrontDialogWith(kQZUILoginUserNameWidgetID); },
          [this] {
            QDialog* login = FrontDialogWith(kQZUILoginUserNameWidgetID);
            ExpectADialogsTitleBar(login, "the login dialog");
            Shot("login-title-bar");
            Key(Qt::Key_Escape);
          }}});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log In..."));
  ASSERT_TRUE(RunUntil([] { return Dialogs().empty() && Pending().empty(); })) << "waiting for " << Pending();

  // A plain message, as the lost server's: words and OK. It keeps the size
  // its words take, as the alert below does, and so has no maximise.
  Chain({{"the message shows", [] { return FrontDialogWith(kQZUIMessageTextWidgetID); },
          [this] {
            QDialog* message = FrontDialogWith(kQZUIMessageTextWidgetID);
            ExpectADialogsTitleBar(message, "a plain message", false);
            Shot("message-title-bar");
            PressOK();
          }}});
  PMString words("The server could not be reached.\n\nYou have been logged out.");
  words.SetTranslatable(kFalse);
  PMString title("Logged Out");
  title.SetTranslatable(kFalse);
  QZUIUtils::ShowMessageDialog(title, words, kQZUIMessageDialogRsrcID);
  ASSERT_TRUE(RunUntil([] { return Dialogs().empty() && Pending().empty(); })) << "waiting for " << Pending();

  // A question whose safe answer is its default (Keep Editing): the
  // keyboard starts there, so a Space pressed at once keeps the edits, as
  // Return does.
  auto focused = std::make_shared<std::string>("(the question did not show)");
  Chain({{"the question shows", [] { return FrontDialogWith(kQZUIMessageTextWidgetID); },
          [this, focused] {
            const QPointer<QDialog> question = FrontDialogWith(kQZUIMessageTextWidgetID);
            ASSERT_TRUE(RunUntil([question] { return !question || question->isActiveWindow(); }, kKeyboardMs));
            ASSERT_TRUE(question) << "the question went while it waited for the keyboard";
            QWidget* focus = QApplication::focusWidget();
            *focused = focus ? focus->objectName().toStdString() : std::string("(nothing)");
            Shot("question-focus");
            Key(Qt::Key_Space);
          }}});
  PMString ask("Your edits of the job are not saved.");
  ask.SetTranslatable(kFalse);
  EXPECT_FALSE(QZUIUtils::ShowMessageDialog(title, ask, kQZUIRefreshWarningDialogRsrcID))
      << "a Space at once pressed the button that drops the edits";
  ASSERT_TRUE(RunUntil([] { return Dialogs().empty() && Pending().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(*focused, QString::number(kCancelButtonWidgetID, 16).toStdString()) << "the keyboard on Keep Editing";

  // A question the host asks in an alert.
  Chain({{"the question shows", [] { return !ShownWindows<QMessageBox>().empty(); },
          [this] {
            QMessageBox* box = ShownWindows<QMessageBox>().front();
            ExpectADialogsTitleBar(box, "a question's alert");
            Shot("alert-title-bar");
            Key(Qt::Key_Escape);
          }}});
  HostAlerts::ShowAlert(PMString::Verbatim("Save Changes"), PMString::Verbatim("Save the changes?"), 0,
                        {PMString::Verbatim("Save"), PMString::Verbatim("Cancel")}, 0);
  EXPECT_TRUE(Pending().empty()) << "waiting for " << Pending();
}

// The application window's title bar, as the window manager is given it,
// names the application and, once a layout is open, the document in front
// first: never the program's file name or the key the host keeps for the
// application.
TEST_F(DialogTitleBarRoadsTest, TheApplicationWindowsTitleNamesTheApplicationAndTheFrontDocument) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  XProperties x;
  ASSERT_TRUE(x.Connected());
  const auto title = [this, &x] { return x.Text(static_cast<xcb_window_t>(Window()->winId()), "_NET_WM_NAME"); };
  EXPECT_TRUE(RunUntil([&] { return title() == "Quzara Layout"; }, 5000)) << title();
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  EXPECT_TRUE(RunUntil([&] { return title() == std::string(kFileName) + " \u2014 Quzara Layout"; }, 5000)) << title();
  EXPECT_EQ(title().find("qzhost"), std::string::npos) << title();
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace
}  // namespace real_window_road_test
