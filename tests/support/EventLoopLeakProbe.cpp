// A leak of ours made in a callback the UI toolkit's event loop calls (a
// single-shot timer that drops what it made): the check of the leak
// checker's suppression lists runs it and expects the leak reported, so that
// a list naming a library the event loop runs through (any frame of it, once
// the whole stack is recorded) fails that check.
#include <QCoreApplication>
#include <QTimer>

namespace {

// Kept where the compiler cannot see it lost, then dropped: lost at exit.
void* volatile gHeld = nullptr;

__attribute__((noinline)) void PlantLeakUnderTheEventLoop() {
  gHeld = new char[96];
  gHeld = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTimer::singleShot(0, &app, [] {
    PlantLeakUnderTheEventLoop();
    QCoreApplication::quit();
  });
  return QCoreApplication::exec();
}
