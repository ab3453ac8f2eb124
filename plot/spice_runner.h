#pragma once

#include "kinetics/network.h"
#include "spice/ngspice_run.h"

#include <QObject>

#include <atomic>
#include <string>

class QThread;

// Runs a system's circuit in ngspice on a thread of its own, as
// SimulationRunner runs the preview; the end comes back as a signal on the
// owner's thread.
class SpiceRunner : public QObject
{
    Q_OBJECT

public:
    explicit SpiceRunner(QObject *parent = nullptr);
    // Cancels a run still going and waits for its thread.
    ~SpiceRunner() override;

    bool isRunning() const { return thread != nullptr; }
    bool start(kinetics::Network network, std::string system);
    void cancel();
    spice::Outcome takeOutcome() { return std::move(last); }

signals:
    void progressChanged(int percent);
    void finished();

private:
    void collect();

    QThread *thread = nullptr;
    std::atomic<bool> cancel_flag{false};
    std::atomic<int> percent_shown{-1};
    kinetics::Network network;
    std::string system;
    spice::Outcome running;
    spice::Outcome last;
};
