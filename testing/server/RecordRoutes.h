#pragma once
// Routes of the records' own fetches: the profile icon folder and its files.
namespace qzserver {

class StandInServer;

// The partial path of the icon folder that the icon-path servlet answers.
constexpr const char* kIconPartialPath = "/dnaIcons/";
constexpr const char* kIconPartialPathServlet = "/home/dna/rest/getIconPartialPath.txt";

// Serves the icon-path servlet (plain text) and every file of the data
// folder's "icons" folder under "/home" + kIconPartialPath + file name.
void InstallRecordRoutes(StandInServer& server);

}  // namespace qzserver
