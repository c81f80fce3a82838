/*
 * Holds one note, reads it from an XML node, writes it back, and answers who may delete it and how
 * its date reads. The node constructor clears the fields and then parses; each child goes through
 * ProcessNoteTOElement, which knows the same element names that GenerateXML writes. The text sits
 * behind a shared pointer to a constant string, so setting it swaps this note's pointer and leaves
 * copies alone. The delete check and the date text also ask QZServices::Utils for a service and
 * handle its absence.
 */
#include "CQZNoteTO.h"

#include <typeinfo>

#include "IDTime.h"
#include "IQZUtils.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

// Indexed by day of week + 1 (Sunday is 1) and by month (January is 1).
const char* const kDayKeys[8] = {
    "0x1a4f00kQZMNoneStringKey",     "0x1a4f00kQZMSundayStringKey",   "0x1a4f00kQZMMondayStringKey",
    "0x1a4f00kQZMTuesdayStringKey",  "0x1a4f00kQZMWednesdayStringKey", "0x1a4f00kQZMThursdayStringKey",
    "0x1a4f00kQZMFridayStringKey",   "0x1a4f00kQZMSaturdayStringKey"};
// GetModifiedDateAsString tests its indexes against 8 and 13, the lengths of these two tables; a
// table and its bound must change together.
const char* const kMonthKeys[13] = {
    "0x1a4f00kQZMNoneStringKey",      "0x1a4f00kQZMJanuaryStringKey", "0x1a4f00kQZMFebruaryStringKey",
    "0x1a4f00kQZMMarchStringKey",     "0x1a4f00kQZMAprilStringKey",   "0x1a4f00kQZMMayStringKey",
    "0x1a4f00kQZMJuneStringKey",      "0x1a4f00kQZMJulyStringKey",    "0x1a4f00kQZMAugustStringKey",
    "0x1a4f00kQZMSeptemberStringKey", "0x1a4f00kQZMOctoberStringKey", "0x1a4f00kQZMNovemberStringKey",
    "0x1a4f00kQZMDecemberStringKey"};

void CQZNoteTOLog(IQZUtils* utils, const char* level, const PMString& className, const PMString& message) {
  // The method name is fixed, so a call from any other method would be logged under
  // GetModifiedDateAsString too. Without the service the message is dropped.
  if (utils) utils->Log(level, className, "GetModifiedDateAsString", message);
}

PMString Decimal(int32 value) {
  PMString text;
  text.AppendNumber(value);
  return text;
}

}  // namespace

CQZNoteTO::CQZNoteTO(IIDXMLDOMNode* node) {
  Init();
  ParseNoteTONode(node);
}

void CQZNoteTO::Init() {
  fName = PMString();
  fID = PMString();
  fAuthorUsername = PMString();
  fAuthorId = PMString();
  fModifiedDate = 0;
  fContent.reset();
}

// Does not clear first: a field whose element is absent keeps its value, so a note that is already
// filled needs Init before it is parsed again.
void CQZNoteTO::ParseNoteTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessNoteTOElement(child); });
}

void CQZNoteTO::ProcessNoteTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"authorUsername") fAuthorUsername = qz::ElementText(child);
  else if (name == u"authorId") fAuthorId = qz::ElementText(child);
  else if (name == u"modifiedDate") fModifiedDate = qz::ElementUInt64(child, 0);
  else if (name == u"content") fContent = std::make_shared<const PMString>(qz::ElementText(child));
}

bool16 CQZNoteTO::CanShowDeleteIcon() {
  // The author's name or ID is user data: never looked up in the string tables.
  const bool byName = fAuthorId.IsEmpty();
  // A reference, not a copy: the mark set next stays on the stored field, even when the method
  // then returns kFalse, and so the method cannot be const.
  PMString& author = byName ? fAuthorUsername : fAuthorId;
  author.SetTranslatable(kFalse);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return kFalse;
  const PMString currentUser = byName ? utils->GetSessionInfoTO() : utils->GetUserID();
  // Without a logged-in user nobody is the author, not even of an anonymous note.
  if (currentUser.IsEmpty()) return kFalse;
  return currentUser.IsEqual(author, kFalse);
}

void CQZNoteTO::SetNoteName(const PMString& name) { fName = name; }
PMString CQZNoteTO::GetNoteName() const { return fName; }
void CQZNoteTO::SetNoteID(const PMString& id) { fID = id; }
PMString CQZNoteTO::GetNoteID() const { return fID; }
void CQZNoteTO::SetNoteAuthorUsername(const PMString& userName) { fAuthorUsername = userName; }
PMString CQZNoteTO::GetNoteAuthorUsername() const { return fAuthorUsername; }
void CQZNoteTO::SetNoteAuthorId(const PMString& authorID) { fAuthorId = authorID; }
PMString CQZNoteTO::GetNoteAuthorId() const { return fAuthorId; }
void CQZNoteTO::SetNoteModifiedDate(uint64 milliseconds) { fModifiedDate = milliseconds; }
uint64 CQZNoteTO::GetNoteModifiedDate() const { return fModifiedDate; }
// Allocates a new string instead of writing into the old one, which copies of this note may still
// share.
void CQZNoteTO::SetNoteContent(const PMString& content) { fContent = std::make_shared<const PMString>(content); }
// A note whose content was never set reads the same as one with empty content.
PMString CQZNoteTO::GetNoteContent() const { return fContent ? *fContent : PMString(); }

PMString CQZNoteTO::GetModifiedDateAsString() const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const PMString className(typeid(*this).name());
  CQZNoteTOLog(utils, "INFO", className, PMString());

  // Without the service the time is worked out here: one millisecond is 10,000 ticks of 100 ns, so
  // 1,000 ms become 10,000,000 ticks, and the constant moves the start from 1970 back to 1601.
  const IDTime time = utils ? utils->ConvertUnixTimeToIDTime(fModifiedDate)
                            : IDTime(fModifiedDate * 10000 + kTicksFrom1601To1970);
  int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
  time.GetTime(&year, &month, &day, &hour, &minute, &second, &dayOfWeek);

  PMString result;
  // Sunday comes as 0 and takes index 1, Saturday as 6 and takes 7. The unsigned cast lets one
  // comparison catch both ends: -2 would become a huge number and fail the test, while -1 gives 0,
  // the "None" key.
  const uint32 dayIndex = static_cast<uint32>(dayOfWeek + 1);
  if (dayIndex >= 8) {
    CQZNoteTOLog(utils, "ERROR", className, PMString("nDayOfWeek = ") + Decimal(static_cast<int32>(dayIndex)));
  } else if (static_cast<uint32>(month) >= 13) {
    CQZNoteTOLog(utils, "ERROR", className, PMString("nMonth = ") + Decimal(month));
  } else {
    // Translated at once, because the keys could no longer be looked up after being joined with
    // the date's other parts.
    result.Append(PMString(kDayKeys[dayIndex], PMString::kTranslateDuringCall));
    result.Append(", ");
    result.Append(PMString(kMonthKeys[month], PMString::kTranslateDuringCall));
    result.Append(" ");
    result.Append(Decimal(day));
    result.Append(", ");
    result.Append(Decimal(year));
    result.Append(" ");
    result.Append(time.TimeToString());
  }
  // Also reached after a bad day or month; the result is then still empty, and that is what the
  // caller gets.
  CQZNoteTOLog(utils, "INFO", className, PMString("strNoteModifiedDate = ") + result);
  return result;
}

PMString CQZNoteTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("NoteTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateNode("authorUsername", fAuthorUsername));
  xml.Append(CQZMXmlUtils::CreateNode("authorId", fAuthorId));
  // The field's uint64 type picks the matching CreateNode overload; a narrower type would cut off
  // present-day millisecond values.
  xml.Append(CQZMXmlUtils::CreateNode("modifiedDate", fModifiedDate));
  xml.Append(CQZMXmlUtils::CreateNode("content", fContent ? *fContent : PMString()));
  xml.Append(CQZMXmlUtils::CreateEndTag("NoteTO"));
  return xml;
}
