#pragma once
// A frame on a page: where it lies (its page and layer; its bounds are its
// IGeometry), what it shows (a story or a linked file's content) and the
// grey it is filled with when a page is drawn.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IPageItem : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPAGEITEM.Get() };
  // The page the frame lies on; kInvalidUID while it lies on none.
  virtual UID GetPageUID() const = 0;
  virtual void SetPageUID(UID page) = 0;
  // The layer's name; frames start on "Layer 1".
  virtual PMString GetLayerName() const = 0;
  virtual void SetLayerName(const PMString& layer) = 0;
  // The story a text frame shows, or the object a link feeds; kInvalidUID for
  // an empty frame.
  virtual UID GetContentUID() const = 0;
  virtual void SetContentUID(UID content) = 0;
  // Fill grey, 0 (black) to 255 (white); frames start at 128.
  virtual int32 GetFillGrey() const = 0;
  virtual void SetFillGrey(int32 grey) = 0;
};
