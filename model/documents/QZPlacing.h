#pragma once
// Placing jobs into layouts for the utility service: into a page item, or
// onto a page of the front document by a placement script that the host's
// script runner executes.
#include "IDataBase.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IScript;

namespace QZPlacing {

// The codes recorded for script callers when a placement is refused.
enum : int32 {
  kJobDeletedCode = 9996,
  kLayerMissingCode = 9995,
  kJobAcceptsNoFilesCode = 9994,
};

// What a placement asks of the rest of the model; the utility service
// answers with its own operations and the workspace's jobs model.
class Support {
 public:
  virtual ~Support() = default;
  virtual bool16 IsJobDeleted(const PMString& jobID) = 0;
  virtual bool16 DoesJobAcceptFiles(const PMString& jobID) = 0;
  // Whether the server holds a working file of the job.
  virtual bool16 HasAssets(const PMString& jobID) = 0;
  // Downloads the working file into its usual place, also when the local
  // copy looks current.
  virtual bool16 DownloadJob(const PMString& jobID) = 0;
  virtual PMString GetLocalFile(const PMString& jobID) = 0;
  // The job's placeholder file, for a job without a file on the server.
  virtual PMString GetPromiseFile(const PMString& jobID) = 0;
  // The jobs model's placement of the jobs into the frames (`intoFrames`:
  // frames the user chose, checked for managed content first); kFailure
  // without a jobs model.
  virtual ErrorCode Place(K2Vector<PMString>& jobIDs, UIDList& frames, bool16 intoFrames) = 0;
  // Records the code where script callers read it.
  virtual void SetErrorCode(int32 code) = 0;
  // Runs the placement script on the host's engine: 0 with the page items
  // it returned added to `placed` (new references the caller releases), or
  // the script's error code.
  virtual ErrorCode RunPlacementScript(const PMString& script, K2Vector<IScript*>& placed) = 0;
};

// The frame a job placed on the item goes into: the first frame showing a
// story, the item itself otherwise.
UIDRef GetPlacementTarget(IDataBase* db, UID item);

// Places the job into the page item. A refused or failed placement answers
// false and records its code: kJobDeletedCode, or the placement's error.
bool16 PlaceJob(Support& support, const PMString& jobID, IDataBase* db, UID item);

// Places the job onto the page by a placement script; 0 when the host ran
// it, with the page items it placed added to `placed` (new references the
// caller releases); 1 with a recorded code when the job or the layer
// refuses, 1 when the properties are no single record, else the script
// runner's error.
// `properties` is script code, "(key=>value, ...)": only script callers,
// who may run any script anyway, hand it over.
ErrorCode PlaceJobWithScript(Support& support, K2Vector<IScript*>& placed, IDataBase* db, UID page,
                             const PMString& jobID, const PMString& placePoint, const PMString& layerName,
                             int16 showOptions, int16 autoflow, const PMString& properties);

// Whether the front document has a layer of that name, asked by a script.
bool16 IsLayerExists(const PMString& layerName);

// The placement script: places the file on the page of that index at the
// point ("(x,y)", "" for the top-left) on the layer ("" for the active one)
// with the properties ("" for none). Texts from outside are written as
// string literals; the properties must form a single record.
PMString BuildPlaceOnPageScript(int32 pageIndex, const PMString& path, const PMString& placePoint,
                                const PMString& layerName, int16 showOptions, int16 autoflow,
                                const PMString& properties);

// The record a properties text becomes ("=>" as ":", parentheses as
// braces); "" when the result is not exactly one record whose brackets and
// quotes pair up, with no statement of its own.
PMString ToScriptRecord(const PMString& properties);

// The text as a JavaScript string literal in `quote` ('"' or '\'').
PMString ToScriptString(const PMString& text, char quote);

}  // namespace QZPlacing
