#include "backends/entries.h"

#include "diagram/diagram_graph.h"
#include "diagram/diagram_scene.h"
#include "diagram/graphviz_layout.h"

namespace backends {

namespace {

// The model's regulation network, the system's reactions and driven species
// marked when one is given; .svg or .png as the path's ending says.
QString writeDiagram(const Subject &subject, const QString &path)
{
    const diagram::Graph graph = diagram::graphOf(subject.model);
    const diagram::Layout layout = diagram::layOut(graph, diagram::nodeSizes(graph));
    if (!layout.ok())
        return layout.error;
    diagram::Scene scene;
    scene.show(graph, layout);
    if (subject.system)
        scene.setHighlight(diagram::highlightOf(graph, *subject.system));
    return diagram::exportScene(scene, path);
}

} // namespace

BackEnd diagramSvgBackEnd()
{
    return {"diagram-svg",
            QT_TRANSLATE_NOOP("backends", "the model's regulation network drawn as SVG"), ".svg",
            Reads::Model, true, writeDiagram};
}

BackEnd diagramPngBackEnd()
{
    return {"diagram-png",
            QT_TRANSLATE_NOOP("backends", "the model's regulation network drawn as PNG"), ".png",
            Reads::Model, true, writeDiagram};
}

} // namespace backends
