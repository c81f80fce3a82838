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
ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, const PMString& jobID);
ErrorCode RelinkResource(const UIDRef& link, const PMString& path);
bool16 IsLinkedTextResource(const UIDRef& resource);
void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link, bool16 isPromise,
                          const PMString& fileID);

}  // namespace QZPlacementDocs
