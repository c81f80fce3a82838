/*
 * Turns remark elements of an XML tree into value objects and writes such objects back as XML
 * text. A constructor hands its node to a parse method, which passes every child to the element
 * method, and that one picks a setter by tag. Writing ends in AppendXML, which GenerateXML gives a
 * buffer of its own; the list joins the GenerateXML text of its remarks. The moving flag and the
 * client generated UUID are neither read nor written, so they live in memory alone.
 */
#include "CQZRemarksTO.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "CQZMXmlUtils.h"
#include "QZRecordXml.h"
#include "QZTextHelpers.h"
#include "QZTimeHelpers.h"

namespace {

// A coordinate as the server writes it ("12.5"); text that is no finite
// number puts the remark at 0 rather than writing "nan" back.
PMReal ElementReal(IIDXMLDOMNode* child) {
  const double value = qz::ElementText(child).GetAsDouble();
  return std::isfinite(value) ? PMReal(value) : PMReal(0.0);
}

// The current time in milliseconds since 1970 in decimal, for an empty
// created or modified time.
PMString CurrentTimeText() { return qz::ConvertInt64ToString(qz::GetCurrentTimeInMilliseconds()); }

}  // namespace

// --- CQZRemarksTO -----------------------------------------------------------

CQZRemarksTO::CQZRemarksTO(IIDXMLDOMNode* node) {
  // Parsing assigns only the elements it meets, so the defaults must be in place first: a remark
  // without a status element reads as status 0.
  Initialize();
  ParseRemarkTONode(node);
}

// Puts every field back to its empty value. Parsing does not do this itself, so an object parsed
// into a second time needs this call first, or old values survive where the new node lacks an
// element. A field added to the class belongs here too.
void CQZRemarksTO::Initialize() {
  fName = PMString();
  fUniqueIdentifier = PMString();
  fUserID = PMString();
  fRevisionID = PMString();
  fText = PMString();
  fStatus = 0;
  fReplyToID = PMString();
  fThreadID = PMString();
  fXCoordinate = 0.0;
  fYCoordinate = 0.0;
  fCreated = PMString();
  fModified = PMString();
  fDeleted = kFalse;
  fPageNumber = 0;
  fUserName = PMString();
  fClientGeneratedUUID = PMString();
  fMoving = kFalse;
}

void CQZRemarksTO::ParseRemarkTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessRemarkTOElement(child); });
}

// A tag not listed is passed over without an error, and when a tag occurs twice the later value
// replaces the earlier.
void CQZRemarksTO::ProcessRemarkTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"modified") SetModified(qz::ElementText(child));
  else if (name == u"status") SetStatus(qz::ElementInt(child));
  else if (name == u"text") SetRemarks(qz::ElementText(child));
  else if (name == u"userID") SetUserID(qz::ElementText(child));
  // Reals: a remark placed at 12.5 points must not move to 12 on every round trip.
  else if (name == u"xCoordinate") SetXCoordinate(ElementReal(child));
  else if (name == u"yCoordinate") SetYCoordinate(ElementReal(child));
  else if (name == u"pageNumber") SetPageNumber(qz::ElementInt(child));
  else if (name == u"revisionID") SetRevisionID(qz::ElementText(child));
  else if (name == u"threadID") SetThreadID(qz::ElementText(child));
  else if (name == u"uniqueIdentifier") SetUniqueIdentifier(qz::ElementText(child));
  else if (name == u"name") SetName(qz::ElementText(child));
  else if (name == u"userName") SetUserName(qz::ElementText(child));
  else if (name == u"replyTo") SetReplyToID(qz::ElementText(child));
  else if (name == u"created") SetCreated(qz::ElementText(child));
}

PMString CQZRemarksTO::GenerateXML() const {
  std::u16string xml;
  {
    // The inner block ends the writer's life before the buffer is moved into the result, so its
    // destructor cannot run against a string already moved from.
    CQZMXmlUnitWriter writer(xml);
    AppendXML(writer, fPageNumber);
  }
  return PMString(std::move(xml));
}

// Takes the page from the argument, not from fPageNumber, so a caller can number a remark
// differently without changing it. The elements from modified to pageNumber are written even when
// their value is empty or 0; those after them only when they hold something.
void CQZRemarksTO::AppendXML(CQZMXmlUnitWriter& xml, int32 pageNumber) const {
  const auto text = [&xml](std::string_view tag, const PMString& value) {
    xml.StartTag(tag);
    xml.PutEncoded(value);
    xml.EndTag(tag);
  };
  // An empty time is written as the current one; the stored time is written
  // as it stands, without a copy.
  const auto time = [&](std::string_view tag, const PMString& value) {
    // Each empty time reads the clock for itself and the object stays unchanged, so writing the
    // same remark twice can give two different texts.
    if (value.IsEmpty())
      text(tag, CurrentTimeText());
    else
      text(tag, value);
  };
  const auto number = [&xml](std::string_view tag, const PMReal& value) {
    xml.StartTag(tag);
    char digits[qz::kRealTextRoom];
    xml.Put(std::string_view(digits, static_cast<size_t>(qz::WriteRealAsString(digits, value) - digits)));
    xml.EndTag(tag);
  };
  const auto integer = [&xml](std::string_view tag, int32 value) {
    xml.StartTag(tag);
    char digits[16];
    // The longest int32, -2147483648, takes 11 characters, so 16 are enough and the error code of
    // to_chars needs no check.
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    xml.Put(std::string_view(digits, static_cast<size_t>(end - digits)));
    xml.EndTag(tag);
  };
  xml.StartTag("remarks");
  time("modified", fModified);
  time("created", fCreated);
  integer("status", fStatus);
  text("text", fText);
  text("userID", fUserID);
  number("xCoordinate", fXCoordinate);
  number("yCoordinate", fYCoordinate);
  integer("pageNumber", pageNumber);
  // The table holds references to the members, so building it copies no text. Its order is the
  // order of output.
  const struct {
    std::string_view tag;
    const PMString& value;
  } optional[] = {{"revisionID", fRevisionID},
                  {"threadID", fThreadID},
                  {"uniqueIdentifier", fUniqueIdentifier},
                  {"name", fName},
                  {"replyTo", fReplyToID}};
  // A remark with thread ID "T7" and the other four empty adds just the threadID element.
  for (const auto& node : optional)
    if (!node.value.IsEmpty()) text(node.tag, node.value);
  if (fDeleted) xml.Put("<deleted>true</deleted>");
  xml.EndTag("remarks");
}

PMString CQZRemarksTO::GetClientGeneratedUUID() const { return fClientGeneratedUUID; }
PMString CQZRemarksTO::GetCreated() const { return fCreated; }
PMString CQZRemarksTO::GetModified() const { return fModified; }
PMString CQZRemarksTO::GetName() const { return fName; }
int32 CQZRemarksTO::GetPageNumber() const { return fPageNumber; }
PMString CQZRemarksTO::GetRemarks() const { return fText; }
PMString CQZRemarksTO::GetReplyToID() const { return fReplyToID; }
PMString CQZRemarksTO::GetRevisionID() const { return fRevisionID; }
int32 CQZRemarksTO::GetStatus() const { return fStatus; }
PMString CQZRemarksTO::GetThreadID() const { return fThreadID; }
PMString CQZRemarksTO::GetUniqueIdentifier() const { return fUniqueIdentifier; }
PMString CQZRemarksTO::GetUserID() const { return fUserID; }
PMString CQZRemarksTO::GetUserName() const { return fUserName; }
PMReal CQZRemarksTO::GetXCoordinate() const { return fXCoordinate; }
PMReal CQZRemarksTO::GetYCoordinate() const { return fYCoordinate; }
bool16 CQZRemarksTO::IsDeleted() const { return fDeleted; }
bool16 CQZRemarksTO::IsMoving() const { return fMoving; }
void CQZRemarksTO::SetClientGeneratedUUID(const PMString& uuid) { fClientGeneratedUUID = uuid; }
void CQZRemarksTO::SetCreated(const PMString& created) { fCreated = created; }
void CQZRemarksTO::SetDeletedFlag(bool16 deleted) { fDeleted = deleted; }
void CQZRemarksTO::SetIsMovingFlag(bool16 moving) { fMoving = moving; }
void CQZRemarksTO::SetModified(const PMString& modified) { fModified = modified; }
void CQZRemarksTO::SetName(const PMString& name) { fName = name; }
void CQZRemarksTO::SetPageNumber(int32 pageNumber) { fPageNumber = pageNumber; }
void CQZRemarksTO::SetRemarks(const PMString& text) { fText = text; }
void CQZRemarksTO::SetReplyToID(const PMString& replyToID) { fReplyToID = replyToID; }
void CQZRemarksTO::SetRevisionID(const PMString& revisionID) { fRevisionID = revisionID; }
void CQZRemarksTO::SetStatus(int32 status) { fStatus = status; }
void CQZRemarksTO::SetThreadID(const PMString& threadID) { fThreadID = threadID; }
void CQZRemarksTO::SetUniqueIdentifier(const PMString& id) { fUniqueIdentifier = id; }
void CQZRemarksTO::SetUserID(const PMString& userID) { fUserID = userID; }
void CQZRemarksTO::SetUserName(const PMString& userName) { fUserName = userName; }
void CQZRemarksTO::SetXCoordinate(const PMReal& x) { fXCoordinate = x; }
void CQZRemarksTO::SetYCoordinate(const PMReal& y) { fYCoordinate = y; }

// --- CQZRemarkListTO --------------------------------------------------------

CQZRemarkListTO::CQZRemarkListTO(IIDXMLDOMNode* node) { ParseRemarkListTONode(node); }

void CQZRemarkListTO::ParseRemarkListTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessRemarkListTOElement(child); });
}

// Children with another tag are skipped; the rest join the end in document order. Earlier entries
// stay, so a second parse adds to the list unless Clear comes first.
void CQZRemarkListTO::ProcessRemarkListTOElement(IIDXMLDOMNode* child) {
  if (qz::ElementName(child) == u"remarks") fRemarks.push_back(CQZRemarksTO(child));
}

// An empty list still gives the start and the end tag. Each remark goes out with its own stored
// page number.
PMString CQZRemarkListTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("remarkList");
  for (const CQZRemarksTO& remark : fRemarks) xml.Append(remark.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("remarkList"));
  return xml;
}

void CQZRemarkListTO::AddRemarks(const CQZRemarksTO& remark) { fRemarks.push_back(remark); }
void CQZRemarkListTO::Clear() { fRemarks.clear(); }
// Returns a copy: a change to a remark in it does not reach this list.
K2Vector<CQZRemarksTO> CQZRemarkListTO::GetRemarks() const { return fRemarks; }
