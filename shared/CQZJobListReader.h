#pragma once
// Reads a server's job list reply into job records as a stream: one job
// element is built at a time (its nested child jobs one by one as well) and
// freed before the next, so the reply is never held as a whole document and
// the memory follows the records, not the reply.
#include <functional>
#include <string>
#include <string_view>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class XmlElementStream;

// What a job list reply held.
struct CQZJobListReply {
  // The reply was XML, well-formed to its end. When it is not, no job is
  // kept: a reply broken off halfway is never taken for a shorter list.
  bool16 parsed = kFalse;
  // A "resultList" was found below the root element.
  bool16 hasList = kFalse;
  // The list held any node at all (a comment or white space counts): what
  // the document's road saw as a list with children.
  bool16 listHasChildNodes = kFalse;
  K2Vector<CQZJobTO> jobs;
  // The envelope's fields: the value of the first element of that name
  // outside the list, "" without one.
  PMString success;
  PMString message;
  PMString errCode;
  // What a granted request warns of (an assignment's), shown to the user.
  PMString warning;
  // Why the reply did not parse, for logs.
  PMString error;
  // It did not parse because it nests elements past the parser's depth limit.
  bool16 tooDeep = kFalse;

  bool16 IsSuccess() const { return success == PMString("true"); }
  // -1 for a reply that did not parse.
  int32 GetErrorCode() const { return parsed ? errCode.GetAsNumber() : -1; }
};

class CQZJobListReader {
 public:
  enum class Jobs {
    // The items of the reply's first "resultList" (at any depth below the
    // root element), each with its nested child jobs.
    kResultList,
    // The items of the "children" of the list's first item: the hierarchy
    // reply's view record holds the top-level jobs there.
    kViewRecordChildren,
  };
  // The text is what the document's road accepts: XML that begins with "<"
  // and has no document type declaration up front.
  // The jobs are read into `room` (emptied first): a list a caller has just
  // emptied lends the reading its memory, already in use by the process.
  static CQZJobListReply Read(std::string_view replyBytes, Jobs jobs = Jobs::kResultList,
                              K2Vector<CQZJobTO> room = K2Vector<CQZJobTO>());
  // The same, where the room is lent only once the reply has shown itself
  // granted: `lendRoom` is called when the list is reached after a
  // "success" of "true", and may hand the emptied list it is given the room
  // of a list it lets go of. A refused reply (or one whose list comes first)
  // never calls it, so the caller's list outlives a refusal.
  static CQZJobListReply ReadGranted(std::string_view replyBytes, Jobs jobs,
                                     const std::function<void(K2Vector<CQZJobTO>&)>& lendRoom);
  // The same over a reply the caller gives up: the memory of its bytes
  // goes back to the system as they are read, so that a reply of megabytes
  // (a job's long note) is not held whole beside the records read from it.
  static CQZJobListReply ReadTaking(std::string replyBytes, Jobs jobs = Jobs::kResultList);
  // The same for a reply held as text.
  static CQZJobListReply ReadText(const PMString& reply, Jobs jobs = Jobs::kResultList);

  struct Context;

 private:
  // `owned`, when given, holds the bytes `replyBytes` views, which the
  // reading takes.
  static CQZJobListReply ReadInto(std::string_view replyBytes, Jobs jobs, K2Vector<CQZJobTO> room,
                                  const std::function<void(K2Vector<CQZJobTO>&)>* lendRoom,
                                  std::string* owned = nullptr);
  // The job element the stream stands on into `job` (as constructed), read
  // as CQZJobTO(IIDXMLDOMNode*) reads it, but element by element: only
  // "children" is walked into.
  static void ReadJob(XmlElementStream& stream, Context& context, CQZJobTO& job);
  static void ReadItems(XmlElementStream& stream, Context& context, K2Vector<CQZJobTO>& jobs);
  static void ReadChildren(XmlElementStream& stream, Context& context, CQZJobTO& job);
};
