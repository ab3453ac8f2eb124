#pragma once

#include "app/window_contract.h"
#include "model/narrow_string.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// Stands where the main window stands: it owns the window's contract, so the
// Manager connects to it exactly as to the window, and it records every
// answer the contract brings back.
class FakeWindow : public QObject
{
public:
    struct Answer
    {
        QString slot;
        bool result = false;
        QVariantList arguments;
    };
    QList<Answer> answers;

    FakeWindow()
    {
        connect(&requests, &WindowContract::speciesAddingResult, this,
                [this](bool res, const string &name, double value) {
                    record("speciesAddingResult", res, {widen(name), value});
                });
        connect(&requests, &WindowContract::speciesRemovingResult, this,
                [this](bool res, const string &name) {
                    record("speciesRemovingResult", res, {widen(name)});
                });
        connect(&requests, &WindowContract::speciesModifiingResult, this,
                [this](bool res, const string &name, double value) {
                    record("speciesModifiingResult", res, {widen(name), value});
                });
        connect(&requests, &WindowContract::reactionAddingResult, this,
                [this](bool res, const ReactionRequest &request) {
                    record("reactionAddingResult", res,
                           {widen(request.name), int(request.type), widenAll(request.inputs),
                            widen(request.product), widenAll(request.repressors)});
                });
        connect(&requests, &WindowContract::reactionRemovingResult, this,
                [this](bool res, const string &name) {
                    record("reactionRemovingResult", res, {widen(name)});
                });
        connect(&requests, &WindowContract::systemCreationResult, this,
                [this](bool res, const string &name) {
                    record("systemCreationResult", res, {widen(name)});
                });
    }

    WindowContract &contract() { return requests; }

    Answer last() const { return answers.isEmpty() ? Answer{} : answers.last(); }

private:
    static QStringList widenAll(const std::vector<string> &texts)
    {
        QStringList wide;
        for (const string &text : texts)
            wide << widen(text);
        return wide;
    }

    void record(const QString &slot, bool result, const QVariantList &arguments)
    {
        answers.append({slot, result, arguments});
    }

    WindowContract requests;
};
