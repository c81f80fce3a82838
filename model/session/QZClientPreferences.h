#pragma once
// The client preferences the server keeps for the user: a named document,
// saved with a POST and read back with a GET. The document travels as a form
// value, URL-encoded, so whatever it holds ("&", "+", "%", "<") is stored
// and read back whole.
#include <optional>
#include <string>

#include "IIDXMLDOMNode.h"
#include "PMString.h"

namespace QZClientPreferences {

constexpr const char* kSavePath = "/home/rest/clientPreference/save.xml";
constexpr const char* kGetPath = "/home/rest/clientPreference/get.xml";

// The server's reply; "" without a session workspace or server facade. A
// transport failure is thrown (QuzaraException) to the caller.
// `preferenceName` is URL-encoded here; the document must be URL-encoded
// already (FileUtils::PMStringToURL, the one encoder of request values).
std::string Save(const PMString& className, const char* method, const PMString& preferenceName,
                 const PMString& encodedDocument);
std::string Get(const PMString& className, const char* method, const PMString& preferenceName);

// Save, unless the server is known to hold that very document under the
// name already: the last one this session read there or saved there. A log-in
// reads and writes the same panel layouts many times over (each panel, the
// default layout under every filter name); only a change goes to the server.
// True when the document was sent.
bool SaveUnlessHeld(const PMString& className, const char* method, const PMString& preferenceName,
                    const PMString& encodedDocument);

// What this session knows the server holds under the name: the encoded
// document last read there or saved there ("" for nothing), or no value
// when that is not known.
std::optional<std::string> KnownHeld(const PMString& preferenceName);

// The stored document of a get reply: the text of its "string" element.
PMString StoredDocument(const std::string& reply);

// The first element of that name in document order, the root included
// (the stored documents are their own root); null when there is none.
IIDXMLDOMNode* FirstElementNamed(IIDXMLDOMDocument* document, const PMString& name);

// Whether a user is logged in, as the utility service says.
bool16 IsLoggedIn();

}  // namespace QZClientPreferences
