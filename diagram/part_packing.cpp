#include "diagram/part_packing.h"

#include <algorithm>
#include <cmath>

namespace diagram {

namespace {

// The width rows fill before the next starts: the widest part, or the width
// of a rectangle of the panel's proportions holding all parts with their gaps.
double rowWidth(const std::vector<PartBox> &parts)
{
    double widest = 0, area = 0;
    for (const PartBox &part : parts) {
        widest = std::max(widest, part.size.width());
        area += (part.size.width() + kPartGap) * (part.size.height() + kPartGap);
    }
    return std::max(widest, std::sqrt(area * kPackedAspect));
}

// Lays the parts of `order` in rows left to right, each row as tall as its
// tallest part and each part centred in it; answers the height taken, gaps
// between rows included.
double placeInRows(const std::vector<PartBox> &parts, const std::vector<size_t> &order,
                   double width, double top, std::vector<QPointF> &corners)
{
    size_t first = 0;
    while (first < order.size()) {
        double used = parts[order[first]].size.width();
        double height = parts[order[first]].size.height();
        size_t end = first + 1;
        for (; end < order.size(); ++end) {
            const QSizeF size = parts[order[end]].size;
            if (used + kPartGap + size.width() > width)
                break;
            used += kPartGap + size.width();
            height = std::max(height, size.height());
        }
        double left = 0;
        for (size_t i = first; i < end; ++i) {
            const QSizeF size = parts[order[i]].size;
            corners[order[i]] = QPointF(left, top + (height - size.height()) / 2);
            left += size.width() + kPartGap;
        }
        top += height + kPartGap;
        first = end;
    }
    return top;
}

} // namespace

std::vector<QPointF> packParts(const std::vector<PartBox> &parts)
{
    std::vector<size_t> joined, lone;
    for (size_t i = 0; i < parts.size(); ++i)
        (parts[i].alone ? lone : joined).push_back(i);
    // Rows of parts of like heights waste the least.
    std::stable_sort(joined.begin(), joined.end(), [&](size_t a, size_t b) {
        return parts[a].size.height() > parts[b].size.height();
    });
    std::vector<QPointF> corners(parts.size());
    const double width = rowWidth(parts);
    const double below = placeInRows(parts, joined, width, 0, corners);
    placeInRows(parts, lone, width, below, corners);
    return corners;
}

} // namespace diagram
