#pragma once
#include <string>

// The demo steps run against a server with the loaded plug-ins.
namespace QzDemo {
// Downloads a generated file through the model's server facade with the
// transfer progress data, uploads it back as a multipart form, and prints what
// a user would see. False when a step fails.
bool RunTransfers(const std::string& server);
// The user's main road through two jobs, each checked out, edited and
// checked in with a note and a new status: the demo layout, opened in the
// host, given a page and checked in through the layout check-in (which saves
// and closes it), then the demo story, edited on disk.
bool CheckOutEditCheckIn();
// Fetches the job hierarchy and prints it as a tree with each job's status,
// assignee and local working-file path.
bool ListJobs(const std::string& server);
// Logs in as a user with several tenants, chooses one and prints the session
// (user, tenant, rights). False when a step fails.
bool LogIn(const std::string& server, const std::string& user, const std::string& password);
// Logs out and prints whether the server confirmed it.
bool LogOut();
}  // namespace QzDemo
