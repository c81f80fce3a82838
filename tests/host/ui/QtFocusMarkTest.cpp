// The control that has the keyboard shows it: tabbed to, each kind of
// control the host makes of the widget model (a button, a list, a tree, a
// drop-down, a check box, a text field) is drawn otherwise than when the
// keyboard is elsewhere, along its edge, and the mark takes no click from
// it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostSession.h"
#include "HostUI.h"
#include "QtBackend.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_focus_mark_test {

// How many pixels of `area` differ between the two pictures.
int Differing(const QImage& a, const QImage& b, const QRect& area) {
  int differing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
  return differing;
}

// The pixels of the control's edge (two pixels deep) that differ.
int DifferingOnEdge(const QImage& a, const QImage& b, const QRect& control) {
  const QRect inner = control.adjusted(2, 2, -2, -2);
  return Differing(a, b, control) - Differing(a, b, inner);
}

TEST(QtFocusMarkTest, EachControlTabbedToIsMarkedAlongItsEdge) {
  std::string error;
  ASSERT_TRUE(HostUI::LoadBackend(&error)) << error;
  HostUIQt::EnsureApplication();
  auto window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window.get());
  auto* name = new QLineEdit("Harbour Front");
  auto* status = new QComboBox;
  status->addItems({"Draft", "Final"});
  auto* notify = new QCheckBox("Notify the assignee");
  auto* pages = new QListWidget;
  pages->addItems({"Page 1", "Page 2", "Page 3"});
  auto* jobs = new QTreeWidget;
  jobs->setHeaderLabels({"Name", "Status"});
  for (const char* job : {"Harbour Front", "Harbour Spread"}) new QTreeWidgetItem(jobs, QStringList{job, "Draft"});
  auto* cancel = new QPushButton("Cancel");
  auto* checkIn = new QPushButton("Check In");
  checkIn->setDefault(true);
  int clicks = 0;
  QObject::connect(cancel, &QPushButton::clicked, [&clicks] { ++clicks; });
  const struct {
    const char* name;
    QWidget* control;
  } controls[] = {{"a text field", name},  {"a drop-down", status}, {"a check box", notify},  {"a list", pages},
                  {"a tree", jobs},         {"a button", cancel},    {"the default button", checkIn}};
  for (const auto& c : controls) layout->addWidget(c.control);
  window->resize(420, 560);
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  name->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  // The pictures are taken without a text field's blinking caret.
  struct SteadyCaret {
    const int was = QApplication::cursorFlashTime();
    SteadyCaret() { QApplication::setCursorFlashTime(0); }
    ~SteadyCaret() { QApplication::setCursorFlashTime(was); }
  } steady;

  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    // Tab until the control has the keyboard.
    for (int tab = 0; tab < 10 && QApplication::focusWidget() != c.control; ++tab)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), c.control) << "Tab reaches it";
    QApplication::processEvents();
    const QImage focused = window->grab().toImage();
    // The keyboard elsewhere: at a control that is not next to it.
    (c.control == name ? static_cast<QWidget*>(checkIn) : name)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage elsewhere = window->grab().toImage();
    const QRect edge = c.control->geometry();
    const int perimeter = 2 * (edge.width() + edge.height());
    EXPECT_GE(DifferingOnEdge(focused, elsewhere, edge), perimeter)
        << "of the " << 2 * perimeter << " pixels of its edge, so many differ with the keyboard in it";
    c.control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // A click on the very edge of the marked control is the control's.
  cancel->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QTest::mouseClick(window->childAt(cancel->geometry().topLeft() + QPoint(1, 1)), Qt::LeftButton, Qt::NoModifier,
                    QPoint(1, 1));
  EXPECT_EQ(clicks, 1) << "the mark takes the click";
}

}  // namespace qt_focus_mark_test
