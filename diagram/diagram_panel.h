#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"

#include <QGraphicsView>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class Model;
class QComboBox;
class QLabel;
struct SystemRequest;

namespace diagram {

class Scene;

// The scene shown with zoom (wheel, Ctrl++ and Ctrl+-), pan (drag) and fit.
class View : public QGraphicsView
{
    Q_OBJECT

public:
    explicit View(QWidget *parent = nullptr);
    void zoomBy(double factor);
    void fitAll();
    // Whether the drawing is fitted to the view, as until the user zooms.
    bool isFitted() const { return fitted; }

signals:
    void doubleClicked(int node);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Until the user zooms, the drawing follows the view's size.
    bool fitted = true;
};

// The diagram beside the window's lists: the model's network, a system to
// mark, and the selection kept in step with the lists through its signals.
class Panel : public QWidget
{
    Q_OBJECT

public:
    // Lays out a graph with each node's size; the window's comes from the
    // module it loads on first use.
    using LayoutEngine = std::function<Layout(const Graph &, const std::vector<QSizeF> &)>;

    explicit Panel(QWidget *parent = nullptr);
    ~Panel() override;

    void setLayoutEngine(LayoutEngine engine);
    // Draws `model` anew, keeping the marked system and the selection when
    // they are still there. An empty model is drawn without a layout.
    void showModel(const Model &model);

    Scene &scene() { return *drawing; }
    View &view() { return *viewer; }

    // Selects the node quietly, as the lists ask; none when not drawn.
    void selectSpecies(const QString &name);
    void selectReaction(const QString &name);
    // Marks the system of that name; an empty name marks none.
    void markSystem(const QString &name);

signals:
    // The user chose a node: a species, or a reaction (gene or binding).
    void speciesChosen(const QString &name);
    void reactionChosen(const QString &name);
    // The user double-clicked a node.
    void speciesOpened(const QString &name);
    void reactionOpened(const QString &name);

private:
    void selectionChanged();
    void systemChosen(int row);
    void opened(int node);
    void selectQuietly(int node);

    LayoutEngine engine;
    Scene *drawing;
    View *viewer;
    QComboBox *systems_box;
    QLabel *message;
    std::vector<SystemRequest> systems;
    bool selecting = false;
};

} // namespace diagram
