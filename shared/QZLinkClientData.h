#pragma once
// The client data of a placed link as the client writes it: "link",
// "assetid" (job ID "/" file name), "parentid", "linktoid", "promise" and
// "fileid", each value escaped as CQZLinkTO::EscapeClientDataValue escapes
// it. Written for every managed link of a layout, so the text is put
// together in one buffer, without a string per item.
#include <charconv>
#include <string>
#include <utility>

#include "PMString.h"
#include "UIDRef.h"

namespace QZLinkClientData {

inline void AppendEscaped(std::u16string& text, const PMString& value) {
  for (char16_t c : value.GetUTF16()) {
    if (c == u'%')
      text += u"%25";
    else if (c == u',')
      text += u"%2C";
    else if (c == u':')
      text += u"%3A";
    else
      text += c;
  }
}

inline void AppendNumber(std::u16string& text, int32 value) {
  char digits[16];
  const char* begin = digits;
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(begin, end);
}

inline PMString Build(UID link, const PMString& jobID, const PMString& fileName, UID parent,
                      const PMString& linkToID, bool16 isPromise, const PMString& fileID) {
  std::u16string text;
  text.reserve(64 + jobID.GetUTF16().size() + fileName.GetUTF16().size() + linkToID.GetUTF16().size() +
               fileID.GetUTF16().size());
  text += u"link:";
  AppendNumber(text, link.Get());
  text += u",assetid:";
  AppendEscaped(text, jobID);
  text += u'/';
  AppendEscaped(text, fileName);
  text += u",parentid:";
  AppendNumber(text, parent.Get());
  text += u",linktoid:";
  AppendEscaped(text, linkToID);
  text += isPromise ? u",promise:true" : u",promise:false";
  text += u",fileid:";
  AppendEscaped(text, fileID);
  return PMString(std::move(text));
}

}  // namespace QZLinkClientData
