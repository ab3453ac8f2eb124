#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <vector>

// Where a graph's nodes and edges go, in points, y downward: what the layout
// answers and the scene draws.
namespace diagram {

struct EdgePath
{
    // A cubic Bézier path: the start, then three points per segment. It ends
    // on the border of the edge's head node, where the head's mark goes.
    QVector<QPointF> points;
};

struct Layout
{
    QRectF bounds;
    std::vector<QPointF> centres; // one per node, in the graph's order
    std::vector<EdgePath> edges;  // one per edge, in the graph's order
    QString error;                // why there is no layout; empty when laid out
    bool ok() const { return error.isEmpty(); }
};

} // namespace diagram
