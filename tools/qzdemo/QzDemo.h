#pragma once
#include <string>

// The demo steps run against a server with the loaded plug-ins.
namespace QzDemo {
// A failure text of the model (an error reply, a proxy's error page) as the
// user should read it: plain words, no markup and no error numbers.
std::string Describe(const std::string& text);
// A failed login as the user should read it from the login's recorded error
// code and message: refused only when the server refused it.
std::string LoginFailure(int code, std::string message);
// The user's main road through two jobs picked from the list ListJobs
// printed, each checked out, edited and checked in with a note and a new
// status, with the transfer progress as it runs: the first layout, opened in
// the host, given a page and checked in through the layout check-in (which
// saves and closes it), then the first other job with a working file,
// edited on disk.
bool CheckOutEditCheckIn();
// Has the jobs controller fetch the user's jobs into the workspace's jobs
// model and prints them as a tree with each job's status, assignee and local
// working-file path (only for a file that is there).
bool ListJobs();
// Logs in as a user with several tenants, chooses one and prints the session
// (user, tenant, rights). False when a step fails.
bool LogIn(const std::string& server, const std::string& user, const std::string& password);
// Logs out and prints whether the server confirmed it.
bool LogOut();
}  // namespace QzDemo
