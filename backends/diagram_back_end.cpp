#include "backends/entries.h"

#include "diagram/diagram_graph.h"
#include "diagram/diagram_scene.h"
#include "diagram/graphviz_layout.h"

namespace backends {

namespace {

// The model's regulation network, the system's reactions and driven species
// marked when one is given; .svg or .png as the path's ending says. Drawn
// without a scene, so that it may run off the GUI thread.
QString writeDiagram(const Subject &subject, const QString &path)
{
    const diagram::Graph graph = diagram::graphOf(subject.model);
    const diagram::Layout layout = diagram::layOut(graph, diagram::nodeSizes(graph));
    return diagram::exportDrawing(graph, layout,
                                  subject.system ? diagram::highlightOf(graph, *subject.system)
                                                 : diagram::Highlight{},
                                  path);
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
