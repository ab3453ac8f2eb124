// Lays out and draws the diagram of the synthetic network as the window does
// on every change of the model (the graph, the node sizes, Graphviz's layout
// through the program, the scene, one paint of the panel fitted to the
// network), and in the same run times Graphviz alone on the same graph: its
// reading of the dot source and its dot layout. Medians of REPEATS runs, the
// ratio, the SVG export's time and size, and the peak memory on one line.
// Usage: bench_diagram REACTION_COUNT [SPECIES_COUNT [REPEATS]]

#include "bench/bench_support.h"
#include "diagram/diagram_graph.h"
#include "diagram/diagram_scene.h"
#include "diagram/graphviz_layout.h"
#include "support/synthetic_network.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gvc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The panel's drawing area in the window.
const QSize kPanel(520, 300);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int reactions = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int species = argc > 2 ? std::atoi(argv[2]) : reactions;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
    const SyntheticNetwork network = syntheticNetwork(reactions, species);

    GVC_t *graphviz = gvContext();
    std::vector<double> own_ms, layout_ms, draw_ms, graphviz_ms;
    diagram::Scene scene;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const diagram::Graph graph = diagram::graphOf(network.model);
        const std::vector<QSizeF> sizes = diagram::nodeSizes(graph);
        const diagram::Layout layout = diagram::layOut(graph, sizes);
        const double laid = double(timer.nsecsElapsed()) / 1e6;
        if (!layout.ok()) {
            std::fprintf(stderr, "bench_diagram: %s\n", qPrintable(layout.error));
            return 1;
        }
        scene.show(graph, layout);
        QImage panel(kPanel, QImage::Format_RGB32);
        QPainter painter(&panel);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(), QSizeF(kPanel)), scene.sceneRect(),
                     Qt::KeepAspectRatio);
        painter.end();
        const double total = double(timer.nsecsElapsed()) / 1e6;
        own_ms.push_back(total);
        layout_ms.push_back(laid);
        draw_ms.push_back(total - laid);

        // Graphviz on its own: the same dot source read and laid out.
        const QByteArray dot = diagram::dotSource(graph, sizes);
        timer.restart();
        Agraph_t *alone = agmemread(dot.constData());
        if (!alone || gvLayout(graphviz, alone, diagram::engineFor(graph)) != 0) {
            std::fprintf(stderr, "bench_diagram: Graphviz alone failed\n");
            return 1;
        }
        graphviz_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        gvFreeLayout(graphviz, alone);
        agclose(alone);
    }

    QTemporaryDir folder;
    const QString svg = folder.filePath("diagram.svg");
    QElapsedTimer timer;
    timer.start();
    const QString error = diagram::exportScene(scene, svg);
    const double svg_ms = double(timer.nsecsElapsed()) / 1e6;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "bench_diagram: %s\n", qPrintable(error));
        return 1;
    }
    const double graphviz_median = median(graphviz_ms);
    const char *engine = diagram::engineFor(diagram::graphOf(network.model));
    std::printf("%9d %8d %6s %10.0f %10.0f %8.0f %12.0f %6.2f %8.0f %8.1f %8ld  %.0fx%.0f\n",
                reactions, species, engine, median(own_ms), median(layout_ms), median(draw_ms),
                graphviz_median, median(own_ms) / graphviz_median, svg_ms,
                double(QFileInfo(svg).size()) / (1024.0 * 1024.0), peakKiB() / 1024,
                scene.sceneRect().width(), scene.sceneRect().height());
    gvFreeContext(graphviz);
    return 0;
}
