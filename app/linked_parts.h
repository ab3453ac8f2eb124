#pragma once

#include "app/lazy_parts.h"

// The parts, calling SBML and the plot window directly.
class LinkedParts : public LazyParts
{
public:
    QString exportSbml(const QByteArray &model_text, const QString &system,
                       const QString &path) const override;
    SbmlReading importSbml(const QString &path) const override;
    QWidget *openPlot(const QString &system, kinetics::Network network,
                      QWidget *parent) const override;
    diagram::Layout layOutDiagram(const diagram::Graph &graph,
                                  const std::vector<QSizeF> &sizes) const override;
    QWidget *openNgspicePlot(const QString &system, kinetics::Network network,
                             QWidget *parent) const override;
    QWidget *openAnalysis(Analysis analysis, const QString &system, kinetics::Network network,
                          QWidget *parent) const override;
};
