#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"

#include <QFont>
#include <QGraphicsScene>
#include <QSizeF>

#include <vector>

class QGraphicsItem;

// The diagram drawn: the one drawing the window shows and the exports write.
namespace diagram {

// The longest name drawn whole, in characters; a longer one is elided and
// shown whole in the node's tooltip.
inline constexpr int kLongestShownName = 16;

// The font the nodes are written in.
QFont nodeFont();

// Each node's size in points, for the layout.
std::vector<QSizeF> nodeSizes(const Graph &graph);

class Scene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit Scene(QObject *parent = nullptr);

    // Draws `graph` where `layout` puts it, in place of what was drawn.
    void show(const Graph &graph, const Layout &layout);
    const Graph &graph() const { return shown; }
    // Whether nothing is drawn.
    bool isEmpty() const { return nodes.empty(); }

    // Marks a system's reactions and driven species and dims the rest; an
    // empty highlight shows everything alike.
    void setHighlight(const Highlight &marked);

    // The node drawn for graph node `index`, or null.
    QGraphicsItem *nodeItem(int index) const;
    // The graph node an item draws, or -1.
    static int nodeIndexOf(const QGraphicsItem *item);
    // Selects the node of that kind and name alone; none when not drawn.
    void selectNode(NodeKind kind, const QString &name);
    // The selected node's index, or -1.
    int selectedNode() const;

private:
    Graph shown;
    std::vector<QGraphicsItem *> nodes;
    std::vector<QGraphicsItem *> edges;
};

// Writes the scene to `path` as SVG or PNG, chosen by its suffix; answers
// why it was not written, empty when it was.
QString exportScene(QGraphicsScene &scene, const QString &path);

// The picture exportScene writes of a scene that shows `graph` where `layout`
// puts it with `marked` highlighted, drawn without a scene, so on any thread
// of the GUI application; `layout`'s error when it has one.
QString exportDrawing(const Graph &graph, const Layout &layout, const Highlight &marked,
                      const QString &path);

// Whether `path` names a picture exportScene writes.
bool isPicturePath(const QString &path);

} // namespace diagram
