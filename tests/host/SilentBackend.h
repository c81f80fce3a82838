/*
 * Gives its base's UI calls bodies that return at once: notifications do nothing, and requests
 * answer with a constant. Boolean requests return kFalse and most numeric ones 0, so code under
 * test runs on without waiting for a user. The class keeps no state, so one call never changes the
 * answer to the next.
 */
#pragma once
// A UI back end that shows nothing and answers no question: a test derives
// from it and overrides only what it records.
#include <string>
#include <vector>

#include "HostUI.h"

namespace qztest {

class SilentBackend : public HostUIBackend {
 public:
  const char* GetName() const override { return "silent"; }
  void WidgetChanged(IControlView*, WidgetAspect) override {}
  void WidgetDestroyed(IControlView*) override {}
  void TreeNodeExpanded(IControlView*, const NodeID&, bool16) override {}
  void TreeNodeChanged(IControlView*, const NodeID&) override {}
  void PaletteChanged(IControlView*) override {}
  void DialogOpened(IDialog*) override {}
  void DialogClosed(IDialog*) override {}
  bool16 RunModal(IDialog*) override { return kFalse; }
  void MenusChanged() override {}
  // The int32 result is left unwritten, as are the out parameters of UserEvent and AskFile, so a
  // caller may read them only after kTrue or must set them first.
  bool16 AskAlert(const PMString&, const PMString&, const std::vector<PMString>&, int32, int32*) override {
    return kFalse;
  }
  bool16 UserSetText(IControlView*, const PMString&) override { return kFalse; }
  bool16 UserSetTriState(IControlView*, int16) override { return kFalse; }
  bool16 UserChoose(IControlView*, int32) override { return kFalse; }
  bool16 UserPress(IControlView*) override { return kFalse; }
  bool16 UserSelectRows(IControlView*, const std::vector<NodeID>&) override { return kFalse; }
  bool16 Screenshot(IControlView*, const std::string&) override { return kFalse; }
  int32 CountPaints(IControlView*) override { return 0; }
  int32 RunApplication(const PMString&, const PMString&, const std::string&) override { return 0; }
  void ProcessEvents() override {}
  bool16 UserEvent(IControlView*, IEvent*, bool16*) override { return kFalse; }
  // Returns -1 rather than 0, because no real line count is negative.
  int32 CountTextLines(const PMString&, const InterfaceFontInfo&, int32) override { return -1; }
  bool16 AskFile(const PMString&, std::string*) override { return kFalse; }
  // -1 can't be an index into the vectors, whereas 0 could name a first entry.
  int32 AskMenuChoice(IControlView*, const PMPoint&, const std::vector<PMString>&, const std::vector<bool16>&,
                      const std::vector<bool16>&, const std::vector<PMString>&) override {
    return -1;
  }
};

}  // namespace qztest
