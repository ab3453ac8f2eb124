#pragma once

#include "engines/engine.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <string>

class QThread;

namespace engines {

// One run of any engine on a thread of its own, so the window that asked
// stays responsive; progress and the end come back as signals on the
// owner's thread.
class Runner : public QObject
{
    Q_OBJECT

public:
    explicit Runner(QObject *parent = nullptr);
    ~Runner() override;

    // Starts `engine` on `network`, on the network's own schedule, unless a
    // run is going; answers whether it started.
    bool start(const Engine &engine, kinetics::Network network, std::string system,
               Settings settings = {});
    // Starts any work over the same Control (an analysis), unless a run is
    // going: `job` runs on the runner's thread and leaves its answer where
    // its owner reads it once finished() is signalled.
    using Job = std::function<void(const Control &)>;
    bool startJob(Job job);
    bool isRunning() const { return thread != nullptr; }
    void cancel();
    // The result of the run that last finished, handed over once.
    Result takeResult() { return std::move(last); }

signals:
    void progressChanged(int percent);
    void finished();

private:
    void collect();
    // Cancels a run still going and waits for its thread.
    void stop();

    QThread *thread = nullptr;
    std::atomic<bool> cancel_flag{false};
    std::atomic<int> percent_shown{-1};
    // The thread reads these and writes `running`; it ends before they go.
    kinetics::Network network;
    std::string system;
    Settings settings;
    Result running;
    Result last;
};

} // namespace engines
