// Where the stand-in server finds its data in the source tree.
#include "JobRoutes.h"
#include "StandInServer.h"

namespace qzserver {

std::string StandInServer::DefaultDataDir() { return QZ_STANDIN_DATA_DIR; }

std::string JobFixturesDir() { return QZ_STANDIN_JOB_FIXTURES_DIR; }

}  // namespace qzserver
