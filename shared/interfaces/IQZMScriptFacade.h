#pragma once
// The model's script facade on the utilities boss (interface 0x1A4F1B): the
// calls to the Word-document plug-in, which the host reaches only through
// its scripting. A link is named by its file name in the layout document;
// the scripts get it by its UID as the argument "LinkID", never spliced into
// their text.
#include "IDFile.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;

constexpr PMIID IID_IQZMSCRIPTFACADE{0x1A4F1B};

class IQZMScriptFacade : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMSCRIPTFACADE.Get() };

  // Writes the linked story back into its Word document; 1 when the plug-in
  // did, 0 when there is no such link or its script failed.
  virtual int16 UpdateWordsFlowJob(const PMString& linkName, IDataBase* db, UID document) = 0;
  // Exports the linked story as a Word document beside the link's file (its
  // extension replaced by ".docx") and labels the frame's link with the job,
  // the old link's link-to ID and the layout job's file ID for it; 1 only
  // when the script went through and the file is there.
  virtual int16 ReplaceWordsFlowJob(const PMString& linkName, IDataBase* db, UID document, const PMString& jobID) = 0;
  // Whether the plug-in is there.
  virtual int16 IsWordsFlowEnabled() = 0;
  // Whether the active document's link of that ID (its UID as decimal text)
  // holds edits the host reports; false when no link has the ID.
  virtual bool16 IsLinkModfied(const PMString& linkID) = 0;
  // Whether the active document's link of that ID exists and its parent can
  // be asked for its text frames.
  virtual bool16 IsValidLink(const PMString& linkID) = 0;
  // Runs a script file on the host's engine with these script arguments
  // (app.scriptArgs, replacing those set before): the value of its last
  // statement as text; empty when the file is not there, cannot be read, or
  // the script failed.
  virtual PMString RunScript(const IDFile& script, const K2Vector<KeyValuePair<PMString, PMString>>& args) = 0;
};
