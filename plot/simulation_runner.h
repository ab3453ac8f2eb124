#pragma once

#include "kinetics/network.h"
#include "simulate/simulation.h"

#include <QObject>

#include <atomic>

class QThread;

// Runs one simulation on a thread of its own, so the window that asked stays
// responsive; progress and the end come back as signals on the owner's thread.
class SimulationRunner : public QObject
{
    Q_OBJECT

public:
    explicit SimulationRunner(QObject *parent = nullptr);
    // Cancels a run still going and waits for its thread.
    ~SimulationRunner() override;

    bool isRunning() const { return thread != nullptr; }
    // Starts a run unless one is going; answers whether it started.
    bool start(kinetics::Network network, simulate::Options options = {});
    void cancel();
    // The outcome of the run that last finished, handed over once.
    simulate::Outcome takeOutcome() { return std::move(last); }

signals:
    void progressChanged(int percent);
    void finished();

private:
    void collect();

    QThread *thread = nullptr;
    std::atomic<bool> cancel_flag{false};
    std::atomic<int> percent_shown{-1};
    kinetics::Network network;
    simulate::Outcome running;
    simulate::Outcome last;
};
