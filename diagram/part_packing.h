#pragma once

#include <QPointF>
#include <QSizeF>

#include <vector>

// Where the separately laid out parts of a diagram go beside each other, so
// that no two overlap and the whole is about as wide as the panel suits:
// the connected parts first, the tallest first in rows, then the lone nodes
// in rows of their own, in the order given.
namespace diagram {

// The space kept between two parts, in points.
inline constexpr double kPartGap = 18.0;

// The width the rows aim at, against the height of the whole: about the
// proportions of the window's diagram panel.
inline constexpr double kPackedAspect = 1.6;

struct PartBox
{
    QSizeF size;       // the part's drawing, in points
    bool alone = false; // a single node without edges
};

// The top-left corner of each part, in the order given; the first row starts
// at (0, 0) and every part lies right and below of it.
std::vector<QPointF> packParts(const std::vector<PartBox> &parts);

} // namespace diagram
