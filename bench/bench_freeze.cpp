// How long the window stops answering while the diagram follows the model.
// A timer on the main thread ticks every 2 ms; the longest gap between two
// ticks is the longest freeze. Measured for opening a synthetic model, for
// adding one species to it and for removing a reaction from the middle of
// it, each until the diagram has painted the new graph, and
// beside it, in the same run, the time the layout of that graph takes on
// its own (the freeze a window that lays out on its main thread must show).
// Usage: bench_freeze REACTION_COUNT [SPECIES_COUNT]

#include "app/mainwindow.h"
#include "app/manager.h"
#include "bench/bench_support.h"
#include "diagram/diagram_panel.h"
#include "diagram/diagram_scene.h"
#include "diagram/graphviz_layout.h"
#include "io/model_file.h"
#include "support/synthetic_network.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kTickMs = 2;
// A drawing that never comes is reported, not waited for without end.
constexpr qint64 kGiveUpMs = 600000;

// Runs `action` inside the event loop, then ticks until `done` and at least
// `watch_ms` have passed (so a drawing that ends later is watched too);
// answers the longest gap between ticks and the time until `done`, in ms.
struct Probe
{
    double longest_gap_ms = 0;
    double until_done_ms = 0;
};

Probe probe(const std::function<void()> &action, const std::function<bool()> &done,
            double watch_ms)
{
    Probe result;
    QElapsedTimer clock;
    qint64 last = 0;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        result.longest_gap_ms = std::max(result.longest_gap_ms, double(now - last) / 1e6);
        last = now;
        if (result.until_done_ms == 0 && (done() || now / 1000000 > kGiveUpMs))
            result.until_done_ms = double(now) / 1e6;
        if (result.until_done_ms > 0 && double(now) / 1e6 > watch_ms)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        last = 0;
        ticker.start();
        action();
    });
    loop.exec();
    return result;
}

// The number of nodes of the drawing the view last began to paint.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(diagram::Panel &panel) : panel(panel)
    {
        panel.view().viewport()->installEventFilter(this);
    }
    size_t paintedNodes() const { return painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = panel.scene().graph().nodes.size();
        return QObject::eventFilter(watched, event);
    }

private:
    diagram::Panel &panel;
    size_t painted = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int reactions = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int species = argc > 2 ? std::atoi(argv[2]) : reactions;
    const SyntheticNetwork network = syntheticNetwork(reactions, species);
    QTemporaryDir folder;
    const QString path = folder.filePath("network.json");
    const QString error = model_file::save(network.model, path);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "bench_freeze: %s\n", qPrintable(error));
        return 1;
    }

    MainWindow window;
    Manager manager(window.contract());
    window.attachManager(manager);
    window.show();
    diagram::Panel &panel = window.diagramPanel();
    const size_t nodes = diagram::graphOf(network.model).nodes.size();

    // The layout alone, as a window that lays out on its main thread runs it.
    QElapsedTimer timer;
    timer.start();
    const diagram::Graph graph = diagram::graphOf(network.model);
    const diagram::Layout layout = diagram::layOut(graph, diagram::nodeSizes(graph));
    const double layout_ms = double(timer.nsecsElapsed()) / 1e6;
    if (!layout.ok())
        return 1;
    const double watch_ms = 1.5 * layout_ms + 300;

    // Done once the view has painted the new graph: the tick after a paint
    // comes after its end.
    const PaintWatch paints(panel);
    const Probe opening = probe([&] { window.openModelFile(path); },
                                [&] { return paints.paintedNodes() == nodes; }, watch_ms);
    const Probe edit = probe(
        [&] { emit window.contract().addSpeciesRequestFromUi("Added", 1.0f); },
        [&] { return paints.paintedNodes() == nodes + 1; }, watch_ms);
    // A reaction from the middle goes: every node after it moves up a place.
    const Probe removal = probe(
        [&] {
            emit window.contract().removeReactionRequestFromUi("R" + std::to_string(reactions / 2));
        },
        [&] { return paints.paintedNodes() == nodes; }, watch_ms);

    std::printf("%9d %8d %8zu %10.0f %10.0f %10.0f %10.0f %10.0f %10.0f %7.3f %7.3f %7.3f\n",
                reactions, species, nodes, opening.longest_gap_ms, opening.until_done_ms,
                edit.longest_gap_ms, edit.until_done_ms, removal.longest_gap_ms, layout_ms,
                opening.longest_gap_ms / layout_ms, edit.longest_gap_ms / layout_ms,
                removal.longest_gap_ms / layout_ms);
    return 0;
}
