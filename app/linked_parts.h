#pragma once

#include "app/lazy_parts.h"

// The parts, calling SBML, the registries and the plot window directly.
class LinkedParts : public LazyParts
{
public:
    std::vector<BackEndEntry> backEnds() const override;
    QFuture<QString> exportModel(const QString &back_end, const QByteArray &model_text,
                                 const QString &system, const QString &path,
                                 const QString &patterns) const override;
    SbmlReading importSbml(const QString &path) const override;
    QWidget *openPlot(const QString &engine, const QString &system, kinetics::Network network,
                      QWidget *parent, QString *error) const override;
    diagram::Layout layOutDiagram(const diagram::Graph &graph,
                                  const std::vector<QSizeF> &sizes) const override;
    QWidget *openAnalysis(Analysis analysis, const QString &system, kinetics::Network network,
                          QWidget *parent) const override;
};
