#pragma once
// The attributes of the image a graphic frame shows: read from the image
// file its link feeds it (PNG or JPEG), when asked.
#include "IPMUnknown.h"
#include "PMTypes.h"

class IImageAttributes : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0E16 };
  // The image's size in pixels.
  enum Tag : uint32 { kPMTagImageWidth = 100, kPMTagImageHeight = 101 };
  // The tag's value; kFalse, `value` left alone, for an unknown tag or an
  // item whose linked file is no image this host can read.
  virtual bool16 GetTag(uint32 tag, uint32* value) const = 0;
};
