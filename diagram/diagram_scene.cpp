#include "diagram/diagram_scene.h"

#include "io/whole_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QSvgGenerator>
#include <QtMath>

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
        const bool selected = isSelected();
        QPen pen(selected ? kSelected : marked ? kMarked : kInk);
        pen.setWidthF(selected || marked ? 2.5 : 1.0);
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
        QPainterPath path;
        if (!points.isEmpty()) {
            path.moveTo(points.first());
            for (int i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            end = points.last();
            // The direction at the end: from the last control point that differs.
            for (int i = points.size() - 2; i >= 0; --i)
                if (QLineF(points[i], end).length() > 0.5) {
                    direction = QLineF(points[i], end).angle();
                    break;
                }
            start = points.first();
            for (int i = 1; i < points.size(); ++i)
                if (QLineF(points[i], start).length() > 0.5) {
                    start_direction = QLineF(points[i], start).angle();
                    break;
                }
        }
        QPen pen(kInk);
        pen.setWidthF(1.2);
        if (kind == EdgeKind::MicroRnaRepresses || kind == EdgeKind::Modifies)
            pen.setStyle(Qt::DashLine);
        setPen(pen);
        setPath(path);
        setZValue(-1);
    }

    QRectF boundingRect() const override
    {
        // Room for the head's mark, and for a stoichiometry's label.
        const double margin = stoichiometry > 1 ? 28.0 : kMarkLength;
        return QGraphicsPathItem::boundingRect().adjusted(-margin, -margin, margin, margin);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        QGraphicsPathItem::paint(painter, option, widget);
        if (path().isEmpty())
            return;
        painter->save();
        painter->translate(end);
        painter->rotate(-direction);
        QPen solid(kInk);
        solid.setWidthF(1.6);
        painter->setPen(solid);
        switch (kind) {
        case EdgeKind::Represses:
        case EdgeKind::MicroRnaRepresses:
            painter->drawLine(QPointF(-3, -kBarHalfWidth), QPointF(-3, kBarHalfWidth));
            break;
        case EdgeKind::Binds: {
            // An open head: binding draws on both species alike.
            painter->setBrush(Qt::white);
            painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-kMarkLength, -4),
                                            QPointF(-kMarkLength, 4)}));
            break;
        }
        case EdgeKind::Modifies:
            // A modifier is read, not used: an open circle where it acts.
            painter->setBrush(Qt::white);
            painter->drawEllipse(QPointF(-4, 0), 3.5, 3.5);
            break;
        case EdgeKind::Consumes:
            break;
        case EdgeKind::Activates:
        case EdgeKind::Produces:
        case EdgeKind::FormsComplex:
        case EdgeKind::Yields:
            painter->setBrush(kInk);
            painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-kMarkLength, -4.5),
                                            QPointF(-kMarkLength, 4.5)}));
            break;
        }
        painter->restore();
        // A reversible reaction also makes its reactants: a head at the tail too.
        if (both_ways) {
            painter->save();
            painter->translate(start);
            painter->rotate(-start_direction);
            painter->setPen(solid);
            painter->setBrush(kInk);
            painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-kMarkLength, -4.5),
                                            QPointF(-kMarkLength, 4.5)}));
            painter->restore();
        }
        // A stoichiometry above 1 stands beside the middle of its edge.
        if (stoichiometry > 1) {
            const QPointF middle = path().pointAtPercent(0.5);
            painter->setPen(kInk);
            painter->setFont(smallFont());
            painter->drawText(QRectF(middle + QPointF(2, -16), QSizeF(24, 14)),
                              Qt::AlignLeft | Qt::AlignVCenter, QString::number(stoichiometry));
        }
    }

private:
    EdgeKind kind;
    int stoichiometry;
    bool both_ways;
    QPointF start;
    double start_direction = 0.0;
    QPointF end;
    double direction = 0.0;
};

} // namespace

QFont nodeFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.0);
    return font;
}

std::vector<QSizeF> nodeSizes(const Graph &graph)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(graph.nodes.size());
    for (const Node &node : graph.nodes)
        sizes.push_back(sizeOf(node));
    return sizes;
}

Scene::Scene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);
}

void Scene::show(const Graph &graph, const Layout &layout)
{
    clear();
    nodes.clear();
    edges.clear();
    shown = graph;
    if (!layout.ok() || layout.centres.size() != graph.nodes.size())
        return;
    const std::vector<QSizeF> sizes = nodeSizes(graph);
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        auto *item = new NodeItem(graph.nodes[i], sizes[i]);
        item->setPos(layout.centres[i]);
        item->setData(kDataIndex, int(i));
        addItem(item);
        nodes.push_back(item);
    }
    for (size_t i = 0; i < graph.edges.size() && i < layout.edges.size(); ++i) {
        auto *item = new EdgeItem(layout.edges[i].points, graph.edges[i].kind,
                                  graph.edges[i].stoichiometry, graph.edges[i].both_ways);
        addItem(item);
        edges.push_back(item);
    }
    setSceneRect(layout.bounds.adjusted(-kPictureMargin, -kPictureMargin - 16, kPictureMargin,
                                        kPictureMargin));
}

void Scene::setHighlight(const Highlight &marked)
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
    for (const Edge &edge : shown.edges) {
        if (size_t(edge.to) < nodes.size() && reaction[size_t(edge.to)])
            kept[size_t(edge.from)] = 1;
        if (size_t(edge.from) < nodes.size() && reaction[size_t(edge.from)])
            kept[size_t(edge.to)] = 1;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        static_cast<NodeItem *>(nodes[i])->setMarks(reaction[i], driven[i], !kept[i]);
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge &edge = shown.edges[i];
        const bool in_system = marked.isEmpty() || reaction[size_t(edge.from)]
                               || reaction[size_t(edge.to)];
        edges[i]->setOpacity(in_system ? 1.0 : 0.2);
    }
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
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!isPicturePath(path))
        return text(kUnknownPicture).arg(suffix.isEmpty() ? QStringLiteral("\"\"") : suffix);
    const QRectF source = scene.sceneRect();
    // Nothing is selected in a picture.
    const QList<QGraphicsItem *> chosen = scene.selectedItems();
    scene.clearSelection();
    QString error;
    if (suffix == QLatin1String("svg")) {
        error = whole_file::write(path, [&](QIODevice &device) {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(source.size().toSize());
            svg.setViewBox(QRectF(QPointF(), source.size()));
            svg.setTitle(QStringLiteral("Tolvane diagram"));
            QPainter painter;
            if (!painter.begin(&svg))
                return false;
            scene.render(&painter, QRectF(QPointF(), source.size()), source);
            return painter.end();
        });
    } else {
        const double scale = qMin(kPngScale, kLongestPngSide / qMax(source.width(), source.height()));
        QImage image((source.size() * scale).toSize(), QImage::Format_RGB32);
        if (image.isNull())
            return text(kEmptyPicture);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(), QSizeF(image.size())), source);
        painter.end();
        error = whole_file::write(path, [&](QIODevice &device) { return image.save(&device, "PNG"); });
    }
    for (QGraphicsItem *item : chosen)
        item->setSelected(true);
    return error;
}

} // namespace diagram
