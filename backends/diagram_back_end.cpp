#include "backends/entries.h"

#include "diagram/diagram_graph.h"
#include "diagram/diagram_scene.h"
#include "diagram/graphviz_layout.h"

#include <optional>

namespace backends {

namespace {

// The model's regulation network laid out, the system's reactions and
// driven species marked when one is given; drawn as .svg or .png as the
// path's ending says.
Prepared prepareDiagram(const Subject &subject)
{
    diagram::Graph graph = diagram::graphOf(subject.model);
    diagram::Layout layout = diagram::layOut(graph, diagram::nodeSizes(graph));
    if (!layout.ok())
        return {layout.error, {}};
    std::optional<diagram::Highlight> marked;
    if (subject.system)
        marked = diagram::highlightOf(graph, *subject.system);
    return {{}, [graph = std::move(graph), layout = std::move(layout), marked](const QString &path) {
                diagram::Scene scene;
                scene.show(graph, layout);
                if (marked)
                    scene.setHighlight(*marked);
                return diagram::exportScene(scene, path);
            }};
}

QString writeDiagram(const Subject &subject, const QString &path)
{
    const Prepared prepared = prepareDiagram(subject);
    return prepared.draw ? prepared.draw(path) : prepared.error;
}

} // namespace

BackEnd diagramSvgBackEnd()
{
    return {"diagram-svg",
            QT_TRANSLATE_NOOP("backends", "the model's regulation network drawn as SVG"), ".svg",
            Reads::Model, true, writeDiagram, prepareDiagram};
}

BackEnd diagramPngBackEnd()
{
    return {"diagram-png",
            QT_TRANSLATE_NOOP("backends", "the model's regulation network drawn as PNG"), ".png",
            Reads::Model, true, writeDiagram, prepareDiagram};
}

} // namespace backends
