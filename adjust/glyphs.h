// The small black glyphs of the editor panel, drawn in one place: the navigator's buttons and
// the row indicator's states. Each is a pixmap on a clear ground; the toolkit greys it for a
// disabled button.
#pragma once

#include <QPixmap>

enum class Glyph {
  kNone,
  // The navigator's buttons.
  kFirst,  // bar and left-pointing triangle
  kPrior,  // left-pointing triangle
  kNext,   // right-pointing triangle
  kLast,   // right-pointing triangle and bar
  kPlus,   // insert
  kMinus,  // delete
  kCross,  // cancel
  // The date cell's drop-down button.
  kDropDown,  // a small down-pointing triangle
  // The row indicator's states.
  kBrowse,  // a solid right-pointing triangle
  kEdit,    // an I-beam
  kInsert,  // an asterisk
  kSearch,  // a hollow right-pointing triangle on a yellow square
};

// Navigator and drop-down glyphs are 11 by 11 pixels, indicator glyphs 6 by 11; kNone gives a null
// pixmap.
QPixmap GlyphPixmap(Glyph glyph);
