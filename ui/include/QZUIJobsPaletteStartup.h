#pragma once
// The jobs panels' part of the UI plug-in's start-up: makes the fixed set of
// panels once (five filter panels, the active-document panel, the remarks
// panel) with their menus and action area, and ties each jobs panel's tree
// to its jobs model so that its rows follow the list. The plug-in's start-up
// sequence reaches it by scheduling the create-panels command
// (kQZUINotifyCreatePanelsCmdBoss) or by calling it; a second call makes
// nothing new.
namespace QZUIJobsPalette {
void CreatePanels();
}  // namespace QZUIJobsPalette
