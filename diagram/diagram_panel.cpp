#include "diagram/diagram_panel.h"

#include "diagram/diagram_scene.h"
#include "model/model.h"

#include <QComboBox>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace diagram {

namespace {

constexpr double kZoomStep = 1.25;
// Fitting never enlarges a small drawing past this.
constexpr double kLargestFitScale = 1.5;

} // namespace

View::View(QWidget *parent) : QGraphicsView(parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Each item sets all it paints with (the view sets each one's transform
    // and opacity), so the painter's state need not be saved around each of
    // thousands of items.
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
}

void View::zoomBy(double factor)
{
    fitted = false;
    scale(factor, factor);
}

void View::fitAll()
{
    fitted = true;
    // Asking a scene for its items sorts them all; the drawing knows its own.
    const auto *drawn = qobject_cast<const Scene *>(scene());
    if (!drawn || drawn->isEmpty()) {
        resetTransform();
        return;
    }
    fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
    if (transform().m11() > kLargestFitScale)
        setTransform(QTransform::fromScale(kLargestFitScale, kLargestFitScale));
}

void View::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    zoomBy(steps > 0 ? kZoomStep : 1.0 / kZoomStep);
    event->accept();
}

void View::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int node = Scene::nodeIndexOf(itemAt(event->position().toPoint()));
    if (node >= 0)
        emit doubleClicked(node);
    else
        QGraphicsView::mouseDoubleClickEvent(event);
}

void View::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (fitted)
        fitAll();
}

Panel::Panel(QWidget *parent)
    : QWidget(parent), layouts(new BackgroundLayout(this)), drawing(new Scene(this)), viewer(new View(this)),
      systems_box(new QComboBox(this)), message(new QLabel(this))
{
    viewer->setScene(drawing);
    systems_box->setToolTip(tr("Marks a system's reactions and the species it drives"));
    systems_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    message->setWordWrap(true);
    message->hide();

    auto *zoom_in = new QToolButton(this);
    zoom_in->setText(tr("+"));
    zoom_in->setToolTip(tr("Zoom in (Ctrl++)"));
    auto *zoom_out = new QToolButton(this);
    zoom_out->setText(tr("\u2212"));
    zoom_out->setToolTip(tr("Zoom out (Ctrl+-)"));
    auto *fit = new QToolButton(this);
    fit->setText(tr("Fit"));
    fit->setToolTip(tr("Fit the diagram to the panel"));
    connect(zoom_in, &QToolButton::clicked, this, [this] { viewer->zoomBy(kZoomStep); });
    connect(zoom_out, &QToolButton::clicked, this, [this] { viewer->zoomBy(1.0 / kZoomStep); });
    connect(fit, &QToolButton::clicked, viewer, &View::fitAll);
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { viewer->zoomBy(kZoomStep); });
    }
    auto *shrink = new QShortcut(QKeySequence(QKeySequence::ZoomOut), this);
    shrink->setContext(Qt::WindowShortcut);
    connect(shrink, &QShortcut::activated, this, [this] { viewer->zoomBy(1.0 / kZoomStep); });

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(tr("System:"), this));
    tools->addWidget(systems_box, 1);
    tools->addWidget(zoom_out);
    tools->addWidget(zoom_in);
    tools->addWidget(fit);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(tools);
    column->addWidget(message);
    column->addWidget(viewer, 1);

    connect(drawing, &QGraphicsScene::selectionChanged, this, &Panel::selectionChanged);
    connect(viewer, &View::doubleClicked, this, &Panel::opened);
    connect(systems_box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Panel::systemChosen);
    systems_box->addItem(tr("(none)"));
    connect(layouts, &BackgroundLayout::laidOut, this, &Panel::draw);
}

Panel::~Panel()
{
    // The scene's items announce their removal as a change of selection while
    // the scene goes; by then this panel is no longer one to tell.
    disconnect(drawing, nullptr, this, nullptr);
}

void Panel::setLayoutEngine(LayoutEngine chosen)
{
    layouts->setEngine(std::move(chosen));
}

bool Panel::hasLayoutEngine() const
{
    return layouts->hasEngine();
}

bool Panel::isLayingOut() const
{
    return layouts->isBusy();
}

void Panel::showModel(const Model &model)
{
    const QString marked = systems_box->currentIndex() > 0 ? systems_box->currentText() : QString();
    systems = model.systems();
    {
        const QSignalBlocker quiet(systems_box);
        systems_box->clear();
        systems_box->addItem(tr("(none)"));
        for (const SystemRequest &system : systems)
            systems_box->addItem(widen(system.name));
        systems_box->setCurrentIndex(qMax(0, systems_box->findText(marked)));
    }

    Graph graph = graphOf(model);
    if (graph.nodes.empty() || !layouts->hasEngine()) {
        layouts->cancel();
        Layout none;
        if (!graph.nodes.empty())
            none.error = tr("The diagram cannot be laid out here.");
        draw(graph, none);
        return;
    }
    std::vector<QSizeF> sizes = nodeSizes(graph);
    if (graph.nodes.size() > kLargestGraphWithoutQuickDrawing)
        draw(graph, quickLayout(graph, sizes, drawing->graph(), shown_layout));
    else
        // The old drawing's marks follow the new systems until it goes.
        systemChosen(systems_box->currentIndex());
    layouts->request(std::move(graph), std::move(sizes));
}

void Panel::draw(const Graph &graph, const Layout &layout)
{
    message->setText(layout.error);
    message->setVisible(!layout.ok());
    {
        const QSignalBlocker quiet(drawing);
        drawing->show(graph, layout);
    }
    shown_layout = layout;
    systemChosen(systems_box->currentIndex());
    if (wanted)
        selectQuietly(nodeOf(*wanted));
    // A zoom the user chose is kept.
    if (viewer->isFitted() || graph.nodes.empty())
        viewer->fitAll();
    emit drawn();
}

void Panel::selectQuietly(int node)
{
    selecting = true;
    drawing->clearSelection();
    if (QGraphicsItem *item = drawing->nodeItem(node)) {
        item->setSelected(true);
        viewer->ensureVisible(item);
    }
    selecting = false;
}

int Panel::nodeOf(const Choice &choice) const
{
    if (!choice.reaction)
        return drawing->graph().find(NodeKind::Species, choice.name);
    for (const NodeKind kind : {NodeKind::Gene, NodeKind::Binding, NodeKind::Process})
        if (const int node = drawing->graph().find(kind, choice.name); node >= 0)
            return node;
    return -1;
}

void Panel::selectSpecies(const QString &name)
{
    wanted = Choice{false, name};
    selectQuietly(nodeOf(*wanted));
}

void Panel::selectReaction(const QString &name)
{
    wanted = Choice{true, name};
    selectQuietly(nodeOf(*wanted));
}

void Panel::markSystem(const QString &name)
{
    systems_box->setCurrentIndex(name.isEmpty() ? 0 : qMax(0, systems_box->findText(name)));
}

void Panel::systemChosen(int row)
{
    if (row > 0 && size_t(row - 1) < systems.size())
        drawing->setHighlight(highlightOf(drawing->graph(), systems[size_t(row - 1)]));
    else
        drawing->setHighlight({});
}

void Panel::selectionChanged()
{
    if (selecting)
        return;
    const int node = drawing->selectedNode();
    if (node < 0) {
        wanted.reset();
        return;
    }
    const Node &chosen = drawing->graph().nodes[size_t(node)];
    wanted = Choice{isReaction(chosen.kind), chosen.name};
    if (isReaction(chosen.kind))
        emit reactionChosen(chosen.name);
    else
        emit speciesChosen(chosen.name);
}

void Panel::opened(int node)
{
    if (node < 0 || size_t(node) >= drawing->graph().nodes.size())
        return;
    const Node &chosen = drawing->graph().nodes[size_t(node)];
    if (isReaction(chosen.kind))
        emit reactionOpened(chosen.name);
    else
        emit speciesOpened(chosen.name);
}

} // namespace diagram
