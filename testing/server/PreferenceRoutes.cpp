/*
 * Keeps clients' named documents and saved queries in memory and serves them over three routes.
 * Each handler first turns away a request without a session, then reads or writes the shared store
 * under the session's user. The store does its own locking, so handlers and tests may use it from
 * several threads.
 */
#include "PreferenceRoutes.h"

#include <utility>

#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

void PreferenceStore::Put(const std::string& user, const std::string& tenant, const std::string& name,
                          const std::string& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  documents_[{user, tenant, name}] = data;
}

bool PreferenceStore::Find(const std::string& user, const std::string& tenant, const std::string& name,
                           std::string* data) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looked up with find, since operator[] would add an empty document and could not be used in a
  // const method.
  auto found = documents_.find({user, tenant, name});
  if (found == documents_.end()) return false;
  *data = found->second;
  return true;
}

void PreferenceStore::SetSavedQueries(const std::string& user, std::vector<SavedQuery> queries) {
  std::lock_guard<std::mutex> lock(mutex_);
  queries_[user] = std::move(queries);
}

// Returns a copy made under the lock, so the caller can walk it while another thread replaces the
// list. A user without an entry gets an empty list.
std::vector<SavedQuery> PreferenceStore::SavedQueries(const std::string& user) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = queries_.find(user);
  return found == queries_.end() ? std::vector<SavedQuery>() : found->second;
}

namespace {

// Returns true when it has already filled in the refusal; the caller must then return at once, or
// it would go on with an empty user name.
bool RefuseWithoutSession(const Request& request, Response& response) {
  if (!request.sessionUser.empty()) return false;
  response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
  return true;
}

}  // namespace

// Each handler holds its own shared_ptr to the store, so the store lives as long as the routes do,
// even if the caller drops its pointer.
void InstallPreferenceRoutes(StandInServer& server, std::shared_ptr<PreferenceStore> store) {
  server.AddPost(kPreferenceSavePath, [store](const Request& request, Response& response) {
    if (RefuseWithoutSession(request, response)) return;
    const std::string name = request.Param("preferenceName");
    if (name.empty()) {
      response.SetEnvelope(Envelope{false, "No preference name.", "", "", "", 400});
      return;
    }
    store->Put(request.sessionUser, request.Cookie("Tenant"), name, request.FormValue("preferenceData"));
    response.SetEnvelope(Envelope{});
  });
  server.AddGet(kPreferenceGetPath, [store](const Request& request, Response& response) {
    if (RefuseWithoutSession(request, response)) return;
    std::string data;
    Envelope envelope;
    // Nothing stored yet is a successful read of nothing.
    if (!store->Find(request.sessionUser, request.Cookie("Tenant"), request.Param("preferenceName"), &data)) {
      response.SetEnvelope(envelope);
      return;
    }
    // A document saved empty still gives an empty "string" element here, unlike one never saved,
    // which leaves the result list empty.
    envelope.resultList = "<string>" + XmlEscape(data) + "</string>";
    response.SetEnvelope(envelope);
  });
  server.AddGet(kSavedQueriesPath, [store](const Request& request, Response& response) {
    if (RefuseWithoutSession(request, response)) return;
    Envelope envelope;
    for (const SavedQuery& query : store->SavedQueries(request.sessionUser))
      envelope.resultList += "<QueryTO><name>" + XmlEscape(query.name) + "</name><uniqueIdentifier>" +
                             XmlEscape(query.uniqueIdentifier) + "</uniqueIdentifier><isGlobal>" +
                             (query.global ? "true" : "false") + "</isGlobal></QueryTO>";
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
