// Sizes in this program are given in pixels of a 96-dpi screen; on screen they are scaled by the
// screen's logical dpi.
#pragma once

#include <QPaintDevice>
#include <cmath>

inline int ScaledPixels(const QPaintDevice& screen, int pixels) {
  return static_cast<int>(std::lround(pixels * screen.logicalDpiY() / 96.0));
}
