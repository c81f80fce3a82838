#pragma once
// The steps of the plug-in's start-up, in the order Startup runs them, each
// skipped quietly when what it needs is missing.
#include "IPMUnknown.h"
#include "PMTypes.h"

class QZUIStartupShutdown {
 public:
  // All steps; `serviceBoss` is the start-up service's boss, which carries
  // the command interceptor.
  static void Startup(IPMUnknown* serviceBoss);
  // The workspace's layout preference on, once: no command when it is on.
  static void SwitchWorkspacePreferenceOn();
  static void InstallCommandInterceptor(IPMUnknown* serviceBoss);
  // A new jobs model for script calls, handed to the model preference data.
  static void SetScriptModel();
  static void StartStopMouseWatcher(int16 start);
  // The Type Tool pressed in a frame showing a placed story's file: the
  // status bar says the story must be checked out. 0 stops listening.
  static void ListenToLinkedFramePresses(int16 start);
  // Queues the create-panels command; false when it could not be made or
  // there is no workspace (start-up then ends there).
  static bool SchedulePanelsCommand();
};
