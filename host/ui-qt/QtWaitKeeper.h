#pragma once
// The windows while the main thread waits (HostMainLoop::Wait): they go on
// painting, exposing and resizing, the user's input and window closing held
// off them (the keys a person types meanwhile kept, and handed on in order
// once the wait is over), and after a moment a small modal window says the program waits
// for the server, with a Cancel.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QEvent;
class QLabel;
class QPushButton;

namespace HostUIQt {

class WaitKeeper : public QObject {
 public:
  // The text the waiting indicator shows.
  static QString IndicatorText();
  // Whether a wait is being kept now (on the UI thread).
  static bool Keeping();

  void Began();
  // Handles the toolkit's pending events: paints, layouts, its own timers.
  void Turned();
  void Ended();
  void ShowIndicator(bool shown);
  // The indicator's text while it shows; false when it does not.
  bool ShownText(QString* text) const;
  // A person's click on the indicator's Cancel; false when it does not show.
  bool PressCancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OfIndicator(QObject* object) const;
  void BuildIndicator();
  // Hands the kept keys to their windows, behind what is already posted.
  void PostKeptKeys();

  bool waiting_ = false;
  QPointer<QDialog> indicator_;
  QPointer<QPushButton> cancel_;
  // The keys typed during the wait, each with the window it was sent to.
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> keptKeys_;
};

}  // namespace HostUIQt
