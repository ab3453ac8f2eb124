// Lays out the diagram of models with many species that no reaction names, as
// the window does on a change of the model (the graph, the node sizes, the
// layout), then draws it once into the panel, for each size given. "lone"
// models hold SIZE such species; "mix" models add them to a connected network
// of 100 reactions over 100 species, which is laid out alone first as the
// baseline of the same run; "pairs" models hold SIZE species each made by a
// gene of its own, SIZE small parts that each take Graphviz. Each line: medians of REPEATS runs, and the
// layout's time ratio per doubling of the size against the size before (2.0
// for time growing as the size, 4.0 as its square). The peak memory is the
// process's so far; the sizes come in ascending order.
// Usage: bench_unconnected lone|mix|pairs REPEATS SIZE...

#include "bench/bench_support.h"
#include "diagram/diagram_graph.h"
#include "diagram/diagram_scene.h"
#include "diagram/graphviz_layout.h"
#include "support/synthetic_network.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The panel's drawing area in the window.
const QSize kPanel(520, 300);

// The connected network a "mix" model starts from.
constexpr int kMixReactions = 100;

enum class Shape { Lone, Mix, Pairs };

Model modelOf(Shape shape, int size)
{
    Model model = shape == Shape::Mix
                      ? std::move(syntheticNetwork(kMixReactions, kMixReactions).model)
                      : Model();
    for (int i = 0; i < size; ++i) {
        const std::string species = "Lone" + std::to_string(i);
        model.addSpecies(species, 0.0f);
        if (shape == Shape::Pairs) {
            ReactionRequest gene;
            gene.name = "Make" + species;
            gene.type = SynthesisType;
            gene.product = species;
            model.addReaction(gene);
        }
    }
    return model;
}

struct Timing
{
    double layout_ms = 0;
    double draw_ms = 0;
    QSizeF drawing;
};

bool timeDiagram(const Model &model, int repeats, Timing &timing)
{
    std::vector<double> layout_ms, draw_ms;
    diagram::Scene scene;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const diagram::Graph graph = diagram::graphOf(model);
        const diagram::Layout layout = diagram::layOut(graph, diagram::nodeSizes(graph));
        layout_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!layout.ok()) {
            std::fprintf(stderr, "bench_unconnected: %s\n", qPrintable(layout.error));
            return false;
        }
        timer.restart();
        scene.show(graph, layout);
        QImage panel(kPanel, QImage::Format_RGB32);
        QPainter painter(&panel);
        scene.render(&painter, QRectF(QPointF(), QSizeF(kPanel)), scene.sceneRect(),
                     Qt::KeepAspectRatio);
        painter.end();
        draw_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    timing = {median(layout_ms), median(draw_ms), scene.sceneRect().size()};
    return true;
}

void printLine(const char *shape, int size, size_t nodes, const Timing &timing,
               const char *per_doubling)
{
    std::printf("%5s %7d %7zu %10.1f %8.1f %12s %8ld  %.0fx%.0f\n", shape, size, nodes,
                timing.layout_ms, timing.draw_ms, per_doubling, peakKiB() / 1024,
                timing.drawing.width(), timing.drawing.height());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const char *const shapes[] = {"lone", "mix", "pairs"};
    const auto named = std::find_if(std::begin(shapes), std::end(shapes), [&](const char *name) {
        return argc > 1 && std::strcmp(argv[1], name) == 0;
    });
    if (argc < 4 || named == std::end(shapes)) {
        std::fprintf(stderr, "Usage: bench_unconnected lone|mix|pairs REPEATS SIZE...\n");
        return 2;
    }
    const Shape shape = Shape(named - std::begin(shapes));
    const bool mix = shape == Shape::Mix;
    const int repeats = std::max(1, std::atoi(argv[2]));
    Timing previous;
    int previous_size = 0;
    if (mix) {
        const Model network = modelOf(Shape::Mix, 0);
        if (!timeDiagram(network, repeats, previous))
            return 1;
        printLine("mix", 0, diagram::graphOf(network).nodes.size(), previous, "baseline");
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const Model model = modelOf(shape, size);
        Timing timing;
        if (!timeDiagram(model, repeats, timing))
            return 1;
        char per_doubling[32] = "-";
        if (previous_size > 0 && size > previous_size && previous.layout_ms > 0)
            std::snprintf(per_doubling, sizeof per_doubling, "%.2f",
                          std::pow(timing.layout_ms / previous.layout_ms,
                                   std::log(2.0) / std::log(double(size) / previous_size)));
        printLine(argv[1], size, diagram::graphOf(model).nodes.size(), timing, per_doubling);
        previous = timing;
        previous_size = size;
    }
    return 0;
}
