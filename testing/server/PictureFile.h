#pragma once
// A picture job's working file the world makes for itself: a real PNG that
// opens in any image viewer and places like a photograph, so that a picture
// job's file is never a text standing in for one.
#include <string>

namespace qzserver {

// A PNG (8-bit RGB) of `width` x `height` pixels showing a quay at dusk:
// a sky darkening from the sunset at the horizon, the sun, the water below
// it and the dark quay along the left. The same size gives the same bytes.
// Sizes below 1 are taken as 1.
std::string DuskPicturePng(int width, int height);

}  // namespace qzserver
