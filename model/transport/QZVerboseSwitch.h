#pragma once
// Whether libcurl's verbose output is wanted for a transfer made now: the
// process-wide switch (set after every login) or the
// user's preference for verbose communications logging, whichever is on.
// The preference lives on the session's workspace: call this on the thread
// that asks for the transfer, never on the transfer thread (a download
// carries the answer to it in its record).
bool IsVerboseCurlWanted();
