#pragma once
// The host's own document and application commands: real commands of the
// command processor, so that interceptors (ICommandInterceptor.h) see them
// as they see plug-in commands. The helpers below create, fill and process
// (or, for quit, schedule) each one the way the host's menus do.
#include <functional>
#include <vector>

#include "HostIDs.h"
#include "PMString.h"
#include "UIDRef.h"

// Command classes. Their arguments: the item list, and the data named.
constexpr ClassID kPrintActionCmdBoss{0x0A3F};      // items: the document
constexpr ClassID kRevertDocCmdBoss{0x0E1F};        // items: the document
constexpr ClassID kCloseDocCmdBoss{0x16444};        // IID_ICLOSEDOCCMDDATA: the document
constexpr ClassID kDeletePageItemCmdBoss{0x0F02};   // items: the page items; IIntData: how many
constexpr ClassID kEmbedLinkCmdBoss{0x8C56};        // items: the link
constexpr ClassID kQuitCmdBoss{0x012E};             // no arguments
// Processed by the host when a quit stopped at a document it could not close
// (the person cancelled): interceptors that prepared for the quit hear that
// the session goes on. No arguments; it changes nothing itself.
constexpr ClassID kQuitCancelledCmdBoss{0x012F};
constexpr ClassID kCheckOutStoryCmdBoss{0x18E34};   // items: the stories
constexpr ClassID kCheckInStoryCmdBoss{0x18E36};    // items: the stories
constexpr ClassID kAddPageCmdBoss{0x1AA6B0};        // items: the document
constexpr PMIID IID_ICLOSEDOCCMDDATA{0x16437};      // an IUIDData
constexpr PMIID IID_IINTDATA{0x1002};
// On the close command, an IIntData: what becomes of the document's unsaved
// changes (HostCommands::CloseSaving).
constexpr PMIID IID_ICLOSEDOCSAVINGDATA{0x16438};

namespace HostCommands {
// Each answers the command's error code (kSuccess, or what an interceptor
// that took the command over left).
// Prints the document: this host has no printer, so a print is recorded.
ErrorCode Print(const UIDRef& doc);
// Drops the document's unsaved changes: it is closed and opened again from
// its file, in front. kFailure for a document without a file.
ErrorCode Revert(const UIDRef& doc);
// A person's close (File > Close, a tab's close box, the quit) asks, once
// the interceptors have let the close through, about a document that is
// still modified: Save (a document without a file, or read-only, is saved
// as a new file: the file chooser asks where), Don't Save, or Cancel, which
// refuses the close. A program's close drops the changes without a word.
// An interceptor that asked the person itself about the changes sets the
// command's saving data to kCloseDiscarding, so no document is asked about
// twice.
enum CloseSaving : int32 { kCloseDiscarding = 0, kCloseAskingToSave = 1 };
ErrorCode CloseDocument(const UIDRef& doc, CloseSaving saving = kCloseDiscarding);
// Deletes page items of one document (groups with their members); they
// leave the selection.
ErrorCode DeletePageItems(const UIDList& items);
// Embeds the link: its resource's content is kept in the document, the link's
// state becomes ILink::kEmbedded.
ErrorCode EmbedLink(const UIDRef& link);
ErrorCode CheckOutStories(const UIDList& stories);
ErrorCode CheckInStories(const UIDList& stories);
// Adds a page after the document's last one, of that page's size (a
// letter page when it has none); it is made and saved as any page is.
ErrorCode AddPage(const UIDRef& doc);

// The quit road. Quit schedules the quit command; when it runs it closes the
// open documents, front first, each through the close command as a person's
// close (asking about unsaved changes); when one is not closed (an
// interceptor refused, or the person cancelled) the quit stops there. Once the last
// document is closed the start-up services' Shutdown runs
// (HostStartup::Shutdown) and the quit handler is called.
ErrorCode Quit();
// What the application does to end (the window closes, the event loop
// ends); nothing is set headless.
void SetQuitHandler(std::function<void()> handler);
// Whether a quit got through (all documents closed, shutdown done).
bool16 HasQuit();

// What this host did that has no other trace.
struct Record {
  ClassID command;
  PMString document;  // the document's name
};
std::vector<Record> GetRecord();
void ClearRecord();
}  // namespace HostCommands
