#pragma once

#include "diagram/background_layout.h"
#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"

#include <QGraphicsView>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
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

// A graph larger than this is drawn at once by quickLayout while its real
// layout runs: Graphviz takes seconds on a few thousand nodes.
inline constexpr size_t kLargestGraphWithoutQuickDrawing = 300;

// The diagram beside the window's lists: the model's network, a system to
// mark, and the selection kept in step with the lists through its signals.
// The layout runs in the background; the last drawing stays until the
// latest model's is ready.
class Panel : public QWidget
{
    Q_OBJECT

public:
    // The window's comes from the module it loads on first use. It is
    // called off the main thread, one layout at a time.
    using LayoutEngine = diagram::LayoutEngine;

    explicit Panel(QWidget *parent = nullptr);
    ~Panel() override;

    void setLayoutEngine(LayoutEngine engine);
    bool hasLayoutEngine() const;
    // Draws `model` anew once it is laid out, keeping the marked system and
    // the selection when they are still there; a large model is drawn at
    // once by a quick layout first. An empty model is drawn without a layout.
    void showModel(const Model &model);
    // Whether the latest model's drawing is still being laid out.
    bool isLayingOut() const;

    Scene &scene() { return *drawing; }
    View &view() { return *viewer; }

    // Selects the node quietly, as the lists ask; one not drawn yet is
    // selected when it is, if still asked for.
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
    // After each new drawing is shown.
    void drawn();

private:
    // A node the user or the lists chose, by what it stands for.
    struct Choice
    {
        bool reaction = false;
        QString name;
    };

    void draw(const Graph &graph, const Layout &layout);
    void selectionChanged();
    void systemChosen(int row);
    void opened(int node);
    void selectQuietly(int node);
    // The node drawn for a choice, or -1.
    int nodeOf(const Choice &choice) const;

    BackgroundLayout *layouts;
    Layout shown_layout; // where the drawing's nodes are
    // Kept for the drawings to come.
    std::optional<Choice> wanted;
    Scene *drawing;
    View *viewer;
    QComboBox *systems_box;
    QLabel *message;
    std::vector<SystemRequest> systems;
    bool selecting = false;
};

} // namespace diagram
