#pragma once
// The host's document file format.
//
// A document file is UTF-8 XML with one root element:
//
//   <hostdocument format="2" kind="layout|story" name="Cover.indd" nextuid="N" workspaceflag="0|1">
//     <labels><label key="k" value="v"/>...</labels>           the document's labels
//     <sections><section uid="U" start="0" name="" prefix=""/>...</sections>
//     <pages><page uid="U" width="612" height="792"/>...</pages>   in page order
//     <spreads><spread uid="U" firstpage="U"/>...</spreads>    the spreads after the first (optional)
//     <stories>
//       <story uid="U" edited="0|1" checkedout="0|1"><text>...</text><labels>...</labels></story>
//     </stories>
//     <items>
//       <item uid="U" page="U" layer="Layer 1" left=".." top=".." right=".." bottom=".."
//             content="U" grey="0..255"><labels>...</labels></item>
//       <item ... kind="group" members="U U ..."/>     a group and its members in order
//       an item may hold <data iid="N" hex="..."/>...: the data of a plug-in's
//       implementation on it (IPMPersist.h), as the hex of its bytes
//     </items>
//     <links>
//       <link uid="U" class="file|story" uri="..." object="U" state="0..5" modtime="ticks">
//         <labels>...</labels></link>         cache="..." (optional): the host's copy of the resource
//     </links>
//     <storylist><entry uid="U"/>...</storylist>           the stories presented for editing
//     <payload><![CDATA[...]]></payload>                    the stories' texts (see below)
//     <payloadend length="NNNNNNNNNNNNNNNNNNNN"/>
//   </hostdocument>
//
// The stories' texts are kept out of the structure, one after another in
// the payload section, the last thing in the file: a story's <text> is then
// empty with attributes at="A" length="L" (its UTF-8 bytes at A in the
// section). The section is followed by exactly
//   "]]></payload>\n <payloadend length=\"<20 digits>\"/>\n</hostdocument>\n",
// so that a reader finds the section from the file's end and parses only
// the structure; an open document reads a text from its file when first
// asked for, and a save copies the texts that did not change from it. A
// text the section cannot carry (one XML cannot carry, or one holding "]]>")
// stays inline. Files without the section (texts inline, as written before)
// open as well.
//
// Text that XML 1.0 cannot carry (control characters) is written as the hex
// of its UTF-8 bytes: an attribute "value" then becomes "valuehex", a
// story's <text> gets the attribute "contenthex" instead of its content.
// "workspaceflag" is the document's IWorkspaceBoolPref (0 when absent).
// UIDs are kept, so objects keep their UIDs across save and reopen. Numbers
// are decimal; reals are written so that they read back exactly. "format" 2
// is the current format; a file of format 1 (the older format: the same
// elements) opens as a converted document. A file that is not well-formed,
// has another root, an unknown format, a missing or malformed attribute, a
// UID used twice or a reference to an object that is not there is not a
// document: opening it fails and opens nothing. So is a file with a DTD.
//
// Files are written to a temporary beside the target and renamed into place,
// so a failed save never leaves a half-written document.
#include <string>

#include "IDFile.h"
#include "UIDRef.h"

namespace HostDocumentFile {
constexpr int32 kCurrentFormat = 2;
constexpr int32 kOlderFormat = 1;
// Where the stories' texts are written: in the payload section (the way
// the host saves) or inline in <stories> (as files written before there
// were payload sections, and every file of the older format).
enum class TextLayout { kPayloadSection, kInline };
// Writes the document of `doc` to `file` in the given format (tests write
// the older format to make converted files, and inline texts to make files
// as earlier releases saved them). kFailure when it cannot be written.
ErrorCode Write(const UIDRef& doc, const IDFile& file, int32 format = kCurrentFormat,
                TextLayout layout = TextLayout::kPayloadSection);
}  // namespace HostDocumentFile
