#pragma once
// What placing jobs does to the front layout: its place gun, its frames and
// the labels of the links that feed them.
#include "IDFile.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"
#include "URI.h"

namespace QZPlacementDocs {

IDFile GetDocFile(const UIDRef& doc);
void AbortLoadedPlaceGun(const UIDRef& doc);
ErrorCode ImportImageAndLoadPlaceGun(const UIDRef& doc, const URI& resource, int32 uiFlags);
void DeselectPageItems();
void SelectText(const UIDRef& item);
// Places the file into the frame through the place-item command; its error.
ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, int32 uiFlags, const PMString& jobID);
// The place-item command's work: loads the document's place gun with the
// file, lets the frame's old job link go, places the gun's item into the
// frame and labels each new link as a promise of the job under a link-to ID
// of its own. The error of loading or placing; nothing is labelled then.
ErrorCode PlaceFileInFrame(const IDFile& file, const UIDRef& frame, int32 uiFlags, const PMString& jobID);
// The host's placing of the place gun's current item into the frame: the
// items placed are appended to `placed`.
ErrorCode PlaceGunItemIntoFrame(const UIDRef& frame, UIDList& placed);
ErrorCode RelinkResource(const UIDRef& link, const PMString& path);
bool16 IsLinkedTextResource(const UIDRef& resource);
void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link, bool16 isPromise,
                          const PMString& fileID);

}  // namespace QZPlacementDocs
