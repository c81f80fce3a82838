#pragma once
// The client data of a placed link as the client writes it: "link",
// "assetid" (job ID "/" file name), "parentid", "linktoid", "promise" and
// "fileid", each value escaped as CQZLinkTO::EscapeClientDataValue escapes
// it. Written for every managed link of a layout, so the text is put
// together in one buffer, without a string per item.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "PMString.h"
#include "UIDRef.h"

namespace QZLinkClientData {

// Runs of plain characters go in whole: most values have nothing to escape.
inline void AppendEscaped(std::u16string& text, const PMString& value) {
  const std::u16string& source = value.GetUTF16();
  size_t plain = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    const char16_t c = source[i];
    const char16_t* escaped = c == u'%' ? u"%25" : c == u',' ? u"%2C" : c == u':' ? u"%3A" : nullptr;
    if (!escaped) continue;
    text.append(source, plain, i - plain);
    text += escaped;
    plain = i + 1;
  }
  text.append(source, plain, std::u16string::npos);
}

inline void AppendNumber(std::u16string& text, int32 value) {
  char digits[16];
  const char* begin = digits;
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(begin, end);
}

namespace detail {

inline bool NeedsEscape(char16_t c) { return c == u'%' || c == u',' || c == u':'; }

inline size_t EscapedSize(const std::u16string& value) {
  size_t size = value.size();
  for (char16_t c : value) size += NeedsEscape(c) ? 2 : 0;
  return size;
}

inline char16_t* Put(char16_t* out, std::u16string_view text) { return std::copy(text.begin(), text.end(), out); }

inline char16_t* PutEscaped(char16_t* out, const std::u16string& value) {
  for (char16_t c : value) {
    if (!NeedsEscape(c)) {
      *out++ = c;
      continue;
    }
    *out++ = u'%';
    *out++ = c == u'%' ? u'2' : c == u',' ? u'2' : u'3';
    *out++ = c == u'%' ? u'5' : c == u',' ? u'C' : u'A';
  }
  return out;
}

inline char16_t* PutNumber(char16_t* out, int32 value) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::copy(static_cast<const char*>(digits), end, out);
}

}  // namespace detail

// Written for every managed link of a layout: the text's size is worked out
// first and the items are written into it in place.
inline PMString Build(UID link, const PMString& jobID, const PMString& fileName, UID parent,
                      const PMString& linkToID, bool16 isPromise, const PMString& fileID) {
  constexpr std::u16string_view kLink = u"link:", kAsset = u",assetid:", kParent = u",parentid:",
                                kLinkTo = u",linktoid:", kTrue = u",promise:true", kFalse = u",promise:false",
                                kFile = u",fileid:";
  constexpr size_t kNumberSize = 11;  // "-2147483648"
  const size_t size = kLink.size() + kAsset.size() + 1 + kParent.size() + kLinkTo.size() + kFalse.size() +
                      kFile.size() + 2 * kNumberSize + detail::EscapedSize(jobID.GetUTF16()) +
                      detail::EscapedSize(fileName.GetUTF16()) + detail::EscapedSize(linkToID.GetUTF16()) +
                      detail::EscapedSize(fileID.GetUTF16());
  std::u16string text(size, u'\0');
  char16_t* const begin = &text[0];
  char16_t* out = detail::Put(begin, kLink);
  out = detail::PutNumber(out, link.Get());
  out = detail::Put(out, kAsset);
  out = detail::PutEscaped(out, jobID.GetUTF16());
  *out++ = u'/';
  out = detail::PutEscaped(out, fileName.GetUTF16());
  out = detail::Put(out, kParent);
  out = detail::PutNumber(out, parent.Get());
  out = detail::Put(out, kLinkTo);
  out = detail::PutEscaped(out, linkToID.GetUTF16());
  out = detail::Put(out, isPromise ? kTrue : kFalse);
  out = detail::Put(out, kFile);
  out = detail::PutEscaped(out, fileID.GetUTF16());
  text.resize(static_cast<size_t>(out - begin));
  return PMString(std::move(text));
}

}  // namespace QZLinkClientData
