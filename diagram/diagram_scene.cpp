#include "diagram/diagram_scene.h"

#include "io/whole_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QSvgGenerator>
#include <QTransform>
#include <QtMath>

#include <cmath>
#include <functional>
#include <memory>

namespace diagram {

namespace {

const char *const kGeneMark = QT_TRANSLATE_NOOP("diagram", "gene");
const char *const kDrivenMark = QT_TRANSLATE_NOOP("diagram", "driven");
const char *const kUnknownPicture =
    QT_TRANSLATE_NOOP("diagram", "A diagram is written as .svg or .png, not as %1.");
const char *const kEmptyPicture = QT_TRANSLATE_NOOP("diagram", "The picture could not be drawn.");
const char *const kSpeciesTip = QT_TRANSLATE_NOOP("diagram", "Species %1, initially %2");
const char *const kGeneTip = QT_TRANSLATE_NOOP("diagram", "Synthesis %1");
const char *const kBindingTip = QT_TRANSLATE_NOOP("diagram", "Complexation %1");
const char *const kProcessTip = QT_TRANSLATE_NOOP("diagram", "Reaction %1 (%2)");

QString text(const char *source)
{
    return QCoreApplication::translate("diagram", source);
}

constexpr double kPadding = 6.0;
constexpr double kMarkLength = 9.0;
constexpr double kBarHalfWidth = 7.0;
constexpr double kPictureMargin = 12.0;
// A PNG is drawn at twice the scene's size, for sharp text, but no side
// longer than this many pixels.
constexpr double kPngScale = 2.0;
constexpr double kLongestPngSide = 8000.0;
constexpr double kSmallestReadableScale = 0.35;
constexpr int kDataIndex = 0;

const QColor kInk(0x20, 0x20, 0x20);
const QColor kSelected(0x1f, 0x5f, 0xbf);
const QColor kMarked(0xc0, 0x60, 0x00);

QString shownName(const QString &name)
{
    return name.size() > kLongestShownName ? name.left(kLongestShownName - 1) + QChar(0x2026)
                                           : name;
}

QFont smallFont()
{
    QFont font = nodeFont();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    return font;
}

// The second line a node shows under its name.
QString secondLine(const Node &node)
{
    switch (node.kind) {
    case NodeKind::Species:
        return node.detail;
    case NodeKind::Gene:
        return text(kGeneMark);
    case NodeKind::Binding:
        return {};
    case NodeKind::Process:
        return node.detail;
    }
    return {};
}

QString tipOf(const Node &node)
{
    switch (node.kind) {
    case NodeKind::Species:
        return text(kSpeciesTip).arg(node.name, node.detail);
    case NodeKind::Gene:
        return text(kGeneTip).arg(node.name);
    case NodeKind::Binding:
        return text(kBindingTip).arg(node.name);
    case NodeKind::Process:
        return text(kProcessTip).arg(node.name, node.detail);
    }
    return {};
}

QString driveMark()
{
    return QLatin1Char('[') + text(kDrivenMark) + QLatin1Char(']');
}

QSizeF sizeOf(const Node &node)
{
    const QFontMetricsF name_metrics(nodeFont());
    const QFontMetricsF small_metrics(smallFont());
    const QString second = secondLine(node);
    double width = qMax(name_metrics.horizontalAdvance(shownName(node.name)),
                        small_metrics.horizontalAdvance(second));
    // A species has room for the mark of its drive, shown on its second line.
    if (node.kind == NodeKind::Species)
        width = qMax(width, small_metrics.horizontalAdvance(driveMark()));
    double height = name_metrics.height() + (second.isEmpty() ? 0.0 : small_metrics.height());
    width += 2 * kPadding;
    height += kPadding;
    if (node.kind == NodeKind::Binding) // an ellipse holds its text's box inside
        return {width * 1.3, height * 1.4};
    return {qMax(width, 40.0), height};
}

class NodeItem : public QGraphicsItem
{
public:
    NodeItem(const Node &node, const QSizeF &size) : node(node), box(QPointF(), size)
    {
        box.moveCenter(QPointF());
        setFlags(ItemIsSelectable);
        setToolTip(tipOf(node));
    }

    const Node &drawn() const { return node; }

    void setMarks(bool marked_reaction, bool marked_driven, bool dimmed)
    {
        marked = marked_reaction;
        driven = marked_driven;
        setOpacity(dimmed ? 0.3 : 1.0);
        update();
    }

    QRectF boundingRect() const override { return box.adjusted(-3, -3, 3, 3); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        const bool readable = option->levelOfDetailFromTransform(painter->worldTransform())
                              >= kSmallestReadableScale;
        // Zoomed out past reading, a pixel-wide outline needs no smoothing.
        painter->setRenderHint(QPainter::Antialiasing, readable);
        const bool selected = isSelected();
        QPen pen(selected ? kSelected : marked ? kMarked : kInk);
        pen.setWidthF(selected || marked ? 2.5 : 1.0);
        // Zoomed out, the outline is a line of pixels, drawn without outlining.
        if (!readable) {
            pen.setCosmetic(true);
            pen.setWidthF(selected || marked ? 2.0 : 1.0);
        }
        painter->setPen(pen);
        switch (node.kind) {
        case NodeKind::Species:
            painter->setBrush(QColor(0xf4, 0xf8, 0xff));
            painter->drawRoundedRect(box, 6, 6);
            break;
        case NodeKind::Gene:
            painter->setBrush(QColor(0xff, 0xf6, 0xd8));
            painter->drawRect(box);
            break;
        case NodeKind::Binding:
            painter->setBrush(QColor(0xee, 0xf7, 0xee));
            painter->drawEllipse(box);
            break;
        case NodeKind::Process:
            painter->setBrush(QColor(0xf3, 0xee, 0xfb));
            painter->drawRoundedRect(box, 2, 2);
            break;
        }
        // Text too small to read is left out: a large network zoomed out
        // shows its shape, and its names come back on zooming in.
        if (!readable)
            return;
        // A driven species says so in place of its initial value, which the
        // system does not use; the tooltip keeps the value.
        const QString second = driven ? driveMark() : secondLine(node);
        const QFontMetricsF name_metrics(nodeFont());
        QRectF name_box = box;
        if (!second.isEmpty())
            name_box.setHeight(kPadding / 2 + name_metrics.height());
        painter->setPen(kInk);
        painter->setFont(nodeFont());
        painter->drawText(name_box,
                          second.isEmpty() ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignBottom,
                          shownName(node.name));
        if (!second.isEmpty()) {
            painter->setFont(smallFont());
            painter->setPen(driven ? kMarked : QColor(0x50, 0x50, 0x50));
            painter->drawText(box.adjusted(0, name_box.height(), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                              second);
        }
    }

private:
    Node node;
    QRectF box;
    bool marked = false;
    bool driven = false;
};

// An edge: its path, and the mark of its kind where it meets its head.
class EdgeItem : public QGraphicsPathItem
{
public:
    EdgeItem(const QVector<QPointF> &points, EdgeKind kind, int stoichiometry, bool both_ways)
        : kind(kind), stoichiometry(stoichiometry), both_ways(both_ways)
    {
        QPen pen(kInk);
        pen.setWidthF(1.2);
        if (kind == EdgeKind::MicroRnaRepresses || kind == EdgeKind::Modifies)
            pen.setStyle(Qt::DashLine);
        setPen(pen);
        setZValue(-1);
        follow(points);
    }

    // Takes the path through `points`, unless it runs there already.
    void follow(const QVector<QPointF> &points)
    {
        if (points == shown_points && !points.isEmpty())
            return;
        shown_points = points;
        QPainterPath path;
        head.clear();
        tail.clear();
        if (!points.isEmpty()) {
            path.moveTo(points.first());
            for (int i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            const QPointF end = points.last();
            // The direction at the end: from the last control point that differs.
            double direction = 0.0;
            for (int i = points.size() - 2; i >= 0; --i)
                if (QLineF(points[i], end).length() > 0.5) {
                    direction = QLineF(points[i], end).angle();
                    break;
                }
            head = headOf(end, direction);
            if (both_ways) {
                // The direction at the start, back towards the tail's node.
                const QPointF start = points.first();
                for (int i = 1; i < points.size(); ++i)
                    if (QLineF(points[i], start).length() > 0.5) {
                        tail = arrowAt(start, QLineF(points[i], start).angle());
                        break;
                    }
            }
        }
        setPath(path);
    }

    QRectF boundingRect() const override
    {
        // The curve lies within its control points; Qt's own answer outlines
        // the stroke to find it, which costs more than drawing the curve. A
        // stoichiometry's label stands beside the curve's middle.
        const double margin = (stoichiometry > 1 ? 28.0 : kMarkLength) + pen().widthF();
        return path().controlPointRect().adjusted(-margin, -margin, margin, margin);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        // Zoomed out past reading, a line a pixel wide looks the same and is
        // drawn without outlining each curve: a large network paints fast.
        const bool readable = option->levelOfDetailFromTransform(painter->worldTransform())
                              >= kSmallestReadableScale;
        painter->setRenderHint(QPainter::Antialiasing, readable);
        if (readable) {
            QGraphicsPathItem::paint(painter, option, widget);
        } else {
            QPen thin = pen();
            thin.setCosmetic(true);
            thin.setWidthF(1.0);
            painter->setPen(thin);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(path());
        }
        if (path().isEmpty())
            return;
        QPen solid(kInk);
        solid.setWidthF(readable ? 1.6 : 1.0);
        solid.setCosmetic(!readable);
        painter->setPen(solid);
        switch (kind) {
        case EdgeKind::Represses:
        case EdgeKind::MicroRnaRepresses:
            painter->drawPolyline(head);
            break;
        case EdgeKind::Binds:
            // An open head: binding draws on both species alike.
            painter->setBrush(Qt::white);
            painter->drawPolygon(head);
            break;
        case EdgeKind::Modifies:
            // A modifier is read, not used: an open circle where it acts.
            painter->setBrush(Qt::white);
            painter->drawPolygon(head);
            break;
        case EdgeKind::Consumes:
            break;
        case EdgeKind::Activates:
        case EdgeKind::Produces:
        case EdgeKind::FormsComplex:
        case EdgeKind::Yields:
            painter->setBrush(kInk);
            painter->drawPolygon(head);
            break;
        }
        // A reversible reaction also makes its reactants: a head at the tail too.
        if (both_ways) {
            painter->setBrush(kInk);
            painter->drawPolygon(tail);
        }
        // A stoichiometry above 1 stands beside the middle of its edge.
        if (stoichiometry > 1 && readable) {
            const QPointF middle = path().pointAtPercent(0.5);
            painter->setPen(kInk);
            painter->setFont(smallFont());
            painter->drawText(QRectF(middle + QPointF(2, -16), QSizeF(24, 14)),
                              Qt::AlignLeft | Qt::AlignVCenter, QString::number(stoichiometry));
        }
    }

private:
    // The mark of the edge's kind at its end, pointing along the curve.
    QPolygonF headOf(QPointF end, double direction) const
    {
        QPolygonF shape;
        switch (kind) {
        case EdgeKind::Represses:
        case EdgeKind::MicroRnaRepresses:
            shape << QPointF(-3, -kBarHalfWidth) << QPointF(-3, kBarHalfWidth);
            break;
        case EdgeKind::Binds:
            shape << QPointF(0, 0) << QPointF(-kMarkLength, -4) << QPointF(-kMarkLength, 4);
            break;
        case EdgeKind::Modifies:
            for (int k = 0; k < 12; ++k)
                shape << QPointF(-4 + 3.5 * std::cos(k * M_PI / 6), 3.5 * std::sin(k * M_PI / 6));
            break;
        case EdgeKind::Consumes:
            break;
        case EdgeKind::Activates:
        case EdgeKind::Produces:
        case EdgeKind::FormsComplex:
        case EdgeKind::Yields:
            return arrowAt(end, direction);
        }
        return QTransform().translate(end.x(), end.y()).rotate(-direction).map(shape);
    }

    static QPolygonF arrowAt(QPointF end, double direction)
    {
        const QPolygonF shape{QPointF(0, 0), QPointF(-kMarkLength, -4.5), QPointF(-kMarkLength, 4.5)};
        return QTransform().translate(end.x(), end.y()).rotate(-direction).map(shape);
    }

    EdgeKind kind;
    int stoichiometry;
    bool both_ways;
    QVector<QPointF> shown_points;
    QPolygonF head;
    QPolygonF tail; // both ways only
};

// What a node stands for, whatever its place in the graph.
QString nodeKey(const Node &node)
{
    return QString::number(int(node.kind)) + QLatin1Char(':') + node.name;
}

// An edge drawn: the items of its ends, and its kind.
struct EdgeKey
{
    const QGraphicsItem *from;
    const QGraphicsItem *to;
    EdgeKind kind;
    int stoichiometry;
    bool both_ways;
    bool operator==(const EdgeKey &other) const
    {
        return from == other.from && to == other.to && kind == other.kind
               && stoichiometry == other.stoichiometry && both_ways == other.both_ways;
    }
};

size_t qHash(const EdgeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.from, key.to, int(key.kind), key.stoichiometry, key.both_ways);
}

// One item filed under `key`, taken out; null when none is.
template<typename Key>
QGraphicsItem *takeOne(QMultiHash<Key, QGraphicsItem *> &items, const Key &key)
{
    const auto found = items.find(key);
    if (found == items.end())
        return nullptr;
    QGraphicsItem *item = found.value();
    items.erase(found);
    return item;
}

// Marks a system's reactions and driven species among `nodes`, the items
// of `graph`'s nodes, and dims the rest with their edges; an empty highlight
// shows everything alike.
void markItems(const Graph &graph, const Highlight &marked,
               const std::vector<QGraphicsItem *> &nodes, const std::vector<QGraphicsItem *> &edges)
{
    std::vector<char> reaction(nodes.size(), 0);
    std::vector<char> driven(nodes.size(), 0);
    std::vector<char> kept(nodes.size(), marked.isEmpty() ? 1 : 0);
    for (int i : marked.reactions)
        if (size_t(i) < nodes.size()) {
            reaction[size_t(i)] = kept[size_t(i)] = 1;
        }
    for (int i : marked.driven)
        if (size_t(i) < nodes.size())
            driven[size_t(i)] = kept[size_t(i)] = 1;
    // A marked reaction's species stay in view too.
    for (const Edge &edge : graph.edges) {
        if (size_t(edge.to) < nodes.size() && reaction[size_t(edge.to)])
            kept[size_t(edge.from)] = 1;
        if (size_t(edge.from) < nodes.size() && reaction[size_t(edge.from)])
            kept[size_t(edge.to)] = 1;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        static_cast<NodeItem *>(nodes[i])->setMarks(reaction[i], driven[i], !kept[i]);
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge &edge = graph.edges[i];
        const bool in_system = marked.isEmpty() || reaction[size_t(edge.from)]
                               || reaction[size_t(edge.to)];
        edges[i]->setOpacity(in_system ? 1.0 : 0.2);
    }
}

// What a picture of `layout` shows, in the scene's points.
QRectF pictureRect(const Layout &layout)
{
    return layout.bounds.adjusted(-kPictureMargin, -kPictureMargin - 16, kPictureMargin,
                                  kPictureMargin);
}

// Writes to `path`, as SVG or PNG by its suffix, the picture `render` draws of
// `source` (in scene points) into the painter's `target`; answers why it was
// not written, empty when it was.
QString writePicture(const QString &path, const QRectF &source,
                     const std::function<void(QPainter &, const QRectF &)> &render)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!isPicturePath(path))
        return text(kUnknownPicture).arg(suffix.isEmpty() ? QStringLiteral("\"\"") : suffix);
    if (suffix == QLatin1String("svg"))
        return whole_file::write(path, [&](QIODevice &device) {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(source.size().toSize());
            svg.setViewBox(QRectF(QPointF(), source.size()));
            svg.setTitle(QStringLiteral("Tolvane diagram"));
            QPainter painter;
            if (!painter.begin(&svg))
                return false;
            render(painter, QRectF(QPointF(), source.size()));
            return painter.end();
        });
    const double scale = qMin(kPngScale, kLongestPngSide / qMax(source.width(), source.height()));
    QImage image((source.size() * scale).toSize(), QImage::Format_RGB32);
    if (image.isNull())
        return text(kEmptyPicture);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(painter, QRectF(QPointF(), QSizeF(image.size())));
    painter.end();
    return whole_file::write(path, [&](QIODevice &device) { return image.save(&device, "PNG"); });
}

} // namespace

QFont nodeFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.0);
    return font;
}

std::vector<QSizeF> nodeSizes(const Graph &graph)
{
    // Measuring text is most of the cost of a drawing's items, and an edit
    // leaves nearly every node as it was: sizes are remembered by what they
    // depend on, in bounded number.
    constexpr qsizetype kRememberedSizes = 100000;
    static QMutex lock;
    static QHash<QString, QSizeF> measured;
    const QMutexLocker locked(&lock);
    if (measured.size() > kRememberedSizes)
        measured.clear();
    std::vector<QSizeF> sizes;
    sizes.reserve(graph.nodes.size());
    for (const Node &node : graph.nodes) {
        const QString key = QString::number(int(node.kind)) + QLatin1Char('\n') + shownName(node.name)
                            + QLatin1Char('\n') + secondLine(node);
        auto found = measured.constFind(key);
        if (found == measured.constEnd())
            found = measured.insert(key, sizeOf(node));
        sizes.push_back(*found);
    }
    return sizes;
}

Scene::Scene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);
    // A new layout moves every item at once; a spatial index would take each
    // out and put it back, which costs more than looking through them all.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void Scene::show(const Graph &graph, const Layout &layout)
{
    // One repaint of the whole scene stands for every item's own, which
    // would each add to the views' dirty regions.
    update();
    const bool drawable = layout.ok() && layout.centres.size() == graph.nodes.size();
    const Graph empty;
    const Graph &next = drawable ? graph : empty;

    // The items of nodes and edges still there are kept and moved; the rest
    // go, and only what is new is made.
    QMultiHash<QString, QGraphicsItem *> old_nodes;
    old_nodes.reserve(qsizetype(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
        old_nodes.insert(nodeKey(shown.nodes[i]), nodes[i]);
    // An edge is known by the items of its ends, so a node drawn anew draws
    // its edges anew. Keys may repeat (a species twice among an input list).
    const auto edgeKey = [](const std::vector<QGraphicsItem *> &ends, const Edge &edge) {
        const auto end = [&](int node) {
            return size_t(node) < ends.size() ? ends[size_t(node)] : nullptr;
        };
        return EdgeKey{end(edge.from), end(edge.to), edge.kind, edge.stoichiometry, edge.both_ways};
    };
    QMultiHash<EdgeKey, QGraphicsItem *> old_edges;
    old_edges.reserve(qsizetype(edges.size()));
    for (size_t i = 0; i < edges.size(); ++i)
        old_edges.insert(edgeKey(nodes, shown.edges[i]), edges[i]);

    const std::vector<QSizeF> sizes = nodeSizes(next);
    std::vector<QGraphicsItem *> next_nodes(next.nodes.size(), nullptr);
    for (size_t i = 0; i < next.nodes.size(); ++i) {
        auto *kept = static_cast<NodeItem *>(takeOne(old_nodes, nodeKey(next.nodes[i])));
        if (kept && !(kept->drawn() == next.nodes[i])) {
            delete kept;
            kept = nullptr;
        }
        if (!kept) {
            kept = new NodeItem(next.nodes[i], sizes[i]);
            addItem(kept);
        }
        kept->setPos(layout.centres[i]);
        kept->setData(kDataIndex, int(i));
        next_nodes[i] = kept;
    }
    const size_t edge_count = drawable ? std::min(next.edges.size(), layout.edges.size()) : 0;
    std::vector<QGraphicsItem *> next_edges(edge_count, nullptr);
    for (size_t i = 0; i < edge_count; ++i) {
        auto *kept = static_cast<EdgeItem *>(takeOne(old_edges, edgeKey(next_nodes, next.edges[i])));
        if (kept) {
            kept->follow(layout.edges[i].points);
        } else {
            kept = new EdgeItem(layout.edges[i].points, next.edges[i].kind,
                                next.edges[i].stoichiometry, next.edges[i].both_ways);
            addItem(kept);
        }
        next_edges[i] = kept;
    }
    qDeleteAll(old_nodes);
    qDeleteAll(old_edges);
    nodes = std::move(next_nodes);
    edges = std::move(next_edges);
    shown = graph;
    if (drawable)
        setSceneRect(pictureRect(layout));
}

void Scene::setHighlight(const Highlight &marked)
{
    markItems(shown, marked, nodes, edges);
}

QGraphicsItem *Scene::nodeItem(int index) const
{
    return index >= 0 && size_t(index) < nodes.size() ? nodes[size_t(index)] : nullptr;
}

int Scene::nodeIndexOf(const QGraphicsItem *item)
{
    if (!item)
        return -1;
    const QVariant index = item->data(kDataIndex);
    return index.isValid() ? index.toInt() : -1;
}

void Scene::selectNode(NodeKind kind, const QString &name)
{
    QGraphicsItem *item = nodeItem(shown.find(kind, name));
    if (item && item->isSelected() && selectedItems().size() == 1)
        return;
    clearSelection();
    if (item)
        item->setSelected(true);
}

int Scene::selectedNode() const
{
    const QList<QGraphicsItem *> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : nodeIndexOf(chosen.first());
}

bool isPicturePath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("svg") || suffix == QLatin1String("png");
}

QString exportScene(QGraphicsScene &scene, const QString &path)
{
    // Nothing is selected in a picture.
    const QList<QGraphicsItem *> chosen = scene.selectedItems();
    scene.clearSelection();
    const QRectF source = scene.sceneRect();
    const QString error = writePicture(path, source, [&](QPainter &painter, const QRectF &target) {
        scene.render(&painter, target, source);
    });
    for (QGraphicsItem *item : chosen)
        item->setSelected(true);
    return error;
}

QString exportDrawing(const Graph &graph, const Layout &layout, const Highlight &marked,
                      const QString &path)
{
    if (!layout.ok())
        return layout.error;
    // The items a scene would show, drawn as it draws them: on white, the
    // edges beneath the nodes, each in its own place and opacity.
    const std::vector<QSizeF> sizes = nodeSizes(graph);
    std::vector<std::unique_ptr<QGraphicsItem>> owned;
    std::vector<QGraphicsItem *> nodes, edges;
    for (size_t i = 0; i < graph.nodes.size() && i < layout.centres.size(); ++i) {
        owned.push_back(std::make_unique<NodeItem>(graph.nodes[i], sizes[i]));
        owned.back()->setPos(layout.centres[i]);
        nodes.push_back(owned.back().get());
    }
    for (size_t i = 0; i < graph.edges.size() && i < layout.edges.size(); ++i) {
        owned.push_back(std::make_unique<EdgeItem>(layout.edges[i].points, graph.edges[i].kind,
                                                   graph.edges[i].stoichiometry,
                                                   graph.edges[i].both_ways));
        edges.push_back(owned.back().get());
    }
    markItems(graph, marked, nodes, edges);
    const QRectF source = pictureRect(layout);
    return writePicture(path, source, [&](QPainter &painter, const QRectF &target) {
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(target.width() / source.width(), target.height() / source.height());
        painter.translate(-source.topLeft());
        painter.fillRect(source, Qt::white);
        painter.setClipRect(source);
        for (const std::vector<QGraphicsItem *> *layer : {&edges, &nodes})
            for (QGraphicsItem *item : *layer) {
                painter.save();
                painter.translate(item->pos());
                painter.setOpacity(item->opacity());
                QStyleOptionGraphicsItem option;
                option.exposedRect = item->boundingRect();
                item->paint(&painter, &option, nullptr);
                painter.restore();
            }
        painter.restore();
    });
}

} // namespace diagram
