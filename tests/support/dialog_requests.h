#pragma once

#include "model/constants.h"
#include "model/narrow_string.h"
#include "model/reaction_request.h"
#include "model/system_request.h"

#include <QList>
#include <QVariant>
#include <QString>
#include <QStringList>

// Requests spelled as the tests write them: lists of names, and rate
// constants as the dialogs' boxes hold them.

inline ReactionRequest reactionRequest(const QString &name, int type, const QStringList &inputs,
                                       const QString &product,
                                       const QStringList &repressors = {},
                                       const QList<double> &constants = {},
                                       const QStringList &microRNA = {})
{
    ReactionRequest request;
    request.name = narrow(name);
    request.type = ReactionType(type);
    request.inputs = narrowAll(inputs);
    request.repressors = narrowAll(repressors);
    request.microRNA = narrowAll(microRNA);
    request.product = narrow(product);
    for (double value : constants)
        request.constants.push_back(value);
    return request;
}

// `timing` holds the step time, then the simulation time.
inline SystemRequest systemRequest(const QString &name, const QStringList &reactions,
                                   const QStringList &driven, const QList<double> &timing)
{
    return {narrow(name), narrowAll(reactions), narrowAll(driven), timing.value(1),
            timing.value(0)};
}

// The fields of a spied request, as lists of names and the constants
// the dialogs typed, in the order each signal used to send them one by one.
namespace request_fields {

inline QStringList names(const std::vector<string> &texts)
{
    QStringList wide;
    for (const string &text : texts)
        wide << widen(text);
    return wide;
}

inline QList<double> values(const std::vector<double> &values)
{
    QList<double> narrowed;
    for (double value : values)
        narrowed << double(value);
    return narrowed;
}

inline ReactionRequest reactionOf(const QList<QVariant> &spied)
{
    return spied.value(0).value<ReactionRequest>();
}

// name, type, inputs, product, repressors, constants, microRNAs
inline QVariantList ofWindow(const QList<QVariant> &spied)
{
    const ReactionRequest r = reactionOf(spied);
    return {widen(r.name), int(r.type), names(r.inputs), widen(r.product), names(r.repressors),
            QVariant::fromValue(values(r.constants)), names(r.microRNA)};
}

// name, activators, product, repressors, constants, microRNAs
inline QVariantList ofSynthesisDialog(const QList<QVariant> &spied)
{
    const ReactionRequest r = reactionOf(spied);
    return {widen(r.name), names(r.inputs), widen(r.product), names(r.repressors),
            QVariant::fromValue(values(r.constants)), names(r.microRNA)};
}

// name, bound species, product, constants
inline QVariantList ofComplexationDialog(const QList<QVariant> &spied)
{
    const ReactionRequest r = reactionOf(spied);
    return {widen(r.name), names(r.inputs), widen(r.product),
            QVariant::fromValue(values(r.constants))};
}

// name, reactions, driven species, {step time, simulation time}
inline QVariantList ofSystem(const QList<QVariant> &spied)
{
    const SystemRequest r = spied.value(0).value<SystemRequest>();
    return {widen(r.name), names(r.reactions), names(r.driven),
            QVariant::fromValue(QList<double>{r.step_time, r.simulation_time})};
}

} // namespace request_fields
