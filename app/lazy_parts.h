#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"
#include "kinetics/network.h"

#include <QByteArray>
#include <QString>
#include <QtPlugin>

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

// What the first window does without: SBML, the simulation's plot, ngspice,
// the analyses and the diagram's layout. The program loads them from a module of their own
// on first use (app/lazy_parts_loader.cpp), so libsbml, SUNDIALS, Qt Charts,
// ngspice and Graphviz are not loaded at start (an empty model needs no
// layout); the tests link them in (app/lazy_parts_linked.cpp). Models
// cross as model-file text, since the module holds its own copy of the model
// code.
class LazyParts
{
public:
    virtual ~LazyParts() = default;

    // Writes the system named `system` of the model whose file text is
    // `model_text` to `path` as SBML; answers why it failed, empty when written.
    virtual QString exportSbml(const QByteArray &model_text, const QString &system,
                               const QString &path) const = 0;
    virtual SbmlReading importSbml(const QString &path) const = 0;
    // Opens a plot window, owned by `parent`, that simulates `network`.
    virtual QWidget *openPlot(const QString &system, kinetics::Network network,
                              QWidget *parent) const = 0;
    // Graphviz's layout of `graph`, each node of the size `sizes` gives it.
    virtual diagram::Layout layOutDiagram(const diagram::Graph &graph,
                                          const std::vector<QSizeF> &sizes) const = 0;
    // The same, then runs the system's SPICE circuit in ngspice (libngspice,
    // loaded with the module) and draws its lines over the preview's.
    virtual QWidget *openNgspicePlot(const QString &system, kinetics::Network network,
                                     QWidget *parent) const = 0;
    // Opens the dialog of an analysis of `network`, owned by `parent`; it
    // runs the analysis off the window's thread and shows its answer.
    enum class Analysis { SteadyState, Scan, Ensemble, Sensitivity };
    virtual QWidget *openAnalysis(Analysis analysis, const QString &system,
                                  kinetics::Network network, QWidget *parent) const = 0;
};

#define TOLVANE_LAZY_PARTS_IID "org.tolvane.Tolvane.LazyParts/4"
Q_DECLARE_INTERFACE(LazyParts, TOLVANE_LAZY_PARTS_IID)

// The parts, loaded on first use; null with the reason in `error` when they
// cannot be had.
LazyParts *lazyParts(QString *error);
