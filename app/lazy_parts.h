#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"
#include "kinetics/network.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QtPlugin>

#include <vector>

class QWidget;

// An SBML file read into a model, handed over as the model file's text.
struct SbmlReading
{
    QByteArray model_text; // the model file of what was imported
    QString left_out;      // what the import leaves out, one item a line; empty when nothing
    // The whole report, as the command line prints it: what is left out, then
    // what was derived, approximated or renamed; empty when neither.
    QString report;
    QString error;         // why nothing was read; empty when read
    bool ok() const { return error.isEmpty(); }
};

// An output format of the back-end registry (backends/), as the window
// offers it.
struct BackEndEntry
{
    QString name;        // the registry's, as the command line names it
    QString description; // translated
    QString extension;   // the file's ending; empty for a back end that writes a folder
    bool reads_system = false; // writes one system, not the model
};

// What the first window does without: SBML, the engines and their plot, the
// analyses, the back ends and the diagram's layout. The program loads them from a module of
// their own on first use (app/lazy_parts_loader.cpp), so libsbml, SUNDIALS,
// Qt Charts, ngspice and Graphviz are not loaded at start (an empty model
// needs no layout); the tests link them in (app/lazy_parts_linked.cpp).
// Models cross as model-file text, since the module holds its own copy of the
// model code. Engines and back ends are named as their registries name them,
// so a new one needs nothing here.
class LazyParts
{
public:
    virtual ~LazyParts() = default;

    // Every back end, in the registry's order.
    virtual std::vector<BackEndEntry> backEnds() const = 0;
    // Writes, with the back end named `back_end`, the model whose file text
    // is `model_text` (its system named `system`, when given) to `path`,
    // off the GUI thread but for a picture's drawing; the future answers why
    // it failed, empty when written. `patterns` is the pattern folder.
    virtual QFuture<QString> exportModel(const QString &back_end, const QByteArray &model_text,
                                         const QString &system, const QString &path,
                                         const QString &patterns) const = 0;
    virtual SbmlReading importSbml(const QString &path) const = 0;
    // Opens a plot window, owned by `parent`, that runs the engine named
    // `engine` on `network`; ngspice's run is drawn over the preview's.
    // Null, with the reason in `error`, when no engine has the name.
    virtual QWidget *openPlot(const QString &engine, const QString &system,
                              kinetics::Network network, QWidget *parent,
                              QString *error) const = 0;
    // Graphviz's layout of `graph`, each node of the size `sizes` gives it.
    virtual diagram::Layout layOutDiagram(const diagram::Graph &graph,
                                          const std::vector<QSizeF> &sizes) const = 0;
    // Opens the dialog of an analysis of `network`, owned by `parent`; it
    // runs the analysis off the window's thread and shows its answer.
    enum class Analysis { SteadyState, Scan, Ensemble, Sensitivity };
    virtual QWidget *openAnalysis(Analysis analysis, const QString &system,
                                  kinetics::Network network, QWidget *parent) const = 0;
};

#define TOLVANE_LAZY_PARTS_IID "org.tolvane.Tolvane.LazyParts/5"
Q_DECLARE_INTERFACE(LazyParts, TOLVANE_LAZY_PARTS_IID)

// The parts, loaded on first use; null with the reason in `error` when they
// cannot be had.
LazyParts *lazyParts(QString *error);
