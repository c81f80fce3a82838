#pragma once
// Routes of the client's transport: the file stream that downloads read,
// echo servlets that answer what a request carried, and the notifications
// resource.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kFileStreamPath = "/home/rest/fileStream/retrieveFile/";
constexpr const char* kEchoPath = "/home/rest/test/echo.xml";
constexpr const char* kNotificationsPath = "/home/notifications.json";
// Redirect loops: kRedirectLoopPath + "307" or + "302" (any method) answers
// that status with a Location of its own path, for ever.
constexpr const char* kRedirectLoopPath = "/home/rest/test/loop/";

// File IDs of the form "gen-<bytes>-<seed>" name generated content: <bytes>
// deterministic bytes made from <seed>, streamed without being held in
// memory (benchmarks ask for hundreds of megabytes). A query item
// "chunkDelayMs=N" slows the stream by N ms per 64 KiB (bounded). Every file
// reply serves one byte range (206) and names its validator; a generated
// file's query item "ranges=no" makes a server that ignores Range (200 and
// the whole file), "ifRange=no" one that serves Range but ignores If-Range,
// "ranges=refused" one that answers every range 416 (the file shrank since the
// client's first bytes), "ranges=refusedPage" the same with an error page.
std::string GeneratedFileID(uint64_t bytes, uint64_t seed);
// The bytes [offset, offset + length) of the content of seed `seed`.
std::string GeneratedBytes(uint64_t seed, uint64_t offset, size_t length);
void FillGeneratedBytes(uint64_t seed, uint64_t offset, char* buffer, size_t length);

// The validator (ETag) of a stored file's revision.
std::string FileValidator(int64_t modifiedMs, uint64_t size);

// GET kFileStreamPath + <fileID>: a generated file, a job's file the store
// keeps under that ID (a world's own file IDs), or the file <fileID> of the
// data folder's "files" folder (404 with an error reply otherwise).
// GET, POST and DELETE kEchoPath: a success reply whose result list holds
// the method, the query and the body received.
// GET kNotificationsPath: the server's system message, kSystemMessage. The
// client shows the reply as it comes, so it is words, never a JSON list.
// GET and POST kRedirectLoopPath + status: the redirect loop above.
constexpr const char* kSystemMessage =
    "Welcome to the stand-in Quzara server. Its jobs are test data: check them out, edit them and check them "
    "in as you like.";
void InstallTransportRoutes(StandInServer& server);

}  // namespace qzserver
