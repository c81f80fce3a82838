#pragma once
// The desktop's openers: the default application of a file and the web
// browser. There is no desktop here: each opening is recorded for the tests
// and the driver to read, in the order asked, until the session ends.
#include <string>
#include <vector>

#include "IDFile.h"
#include "PMString.h"

namespace HostDesktop {
// Asks the desktop to open the file in its default application. Answers the
// recorder's result (kSuccess unless a test set another); a missing file is
// recorded and answers kFailure all the same.
ErrorCode OpenWithDefaultApplication(const IDFile& file);
// Asks the desktop to show the address in the web browser.
void OpenURL(const PMString& url);
// Asks the file browser to show the file in its folder. An empty path is
// recorded too (the browser then shows its own default); kFailure only when
// a named file does not exist.
ErrorCode RevealFile(const IDFile& file);

// A drag let go over the desktop hands it what the application wrote for
// it (its desktop flavor's bytes, none at all for some data).
void ReceiveDrop(const std::string& bytes);

// What was asked, oldest first.
std::vector<std::string> OpenedFiles();
std::vector<std::string> OpenedURLs();
std::vector<std::string> RevealedFiles();
// What each drop on the desktop brought, oldest first.
std::vector<std::string> DroppedOnDesktop();
// The answer of later default-application openings of existing files.
void SetDefaultApplicationResult(ErrorCode result);
// Forgets the recordings and the set result (a new session does too).
void Reset();
}  // namespace HostDesktop
