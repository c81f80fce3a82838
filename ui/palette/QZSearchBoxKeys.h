#pragma once
// The keys of a jobs panel's search box: Return and Enter search for the
// box's text, Escape empties the box and drops the search (and is left to
// the host as well), other keys type; after every key the clear button
// shows exactly while the box holds text.
#include <exception>

#include "IEvent.h"
#include "PMString.h"

class QZSearchBoxKeys {
 public:
  virtual ~QZSearchBoxKeys() = default;
  // Whether the key was handled. Repeated while the exception handler asks.
  bool KeyDown(VirtualKey key);
  // Shows or hides the clear button, then the box's own key-up handling.
  bool KeyUp();

 protected:
  virtual bool HasController() = 0;
  virtual PMString Text() = 0;
  virtual void SearchJobs(const PMString& text) = 0;
  virtual void ClearSearchBox() = 0;
  virtual void ShowClearButton(bool show) = 0;
  virtual bool TypeKey() = 0;
  virtual bool BaseKeyUp() = 0;
  // `attempt` 0 for the first failure: the handler may renew the session and
  // ask for one more run; a later failure is told and ends the gesture.
  virtual bool HandleException(const std::exception& error, int32 attempt) = 0;
};
