#pragma once

#include <QPixmap>

namespace zaviltor {

// The icons of the error and warning boxes, drawn rather than scaled from a
// bitmap so that they are sharp at any scale. Each expects the icon's size in
// the box's pixels and the screen's density, and returns a square of that
// many device pixels.

// A white cross on a red disc.
QPixmap errorIcon(int size, qreal devicePixelRatio);

// A black exclamation mark on an amber triangle.
QPixmap warningIcon(int size, qreal devicePixelRatio);

} // namespace zaviltor
