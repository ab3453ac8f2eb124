#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

// One run of an engine on a thread of its own, so the window that asked
// stays responsive; progress and the end come back as signals on the
// owner's thread. Each engine's runner says what a run is and keeps its
// outcome.
class BackgroundRun : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundRun(QObject *parent = nullptr);
    ~BackgroundRun() override;

    bool isRunning() const { return thread != nullptr; }
    void cancel();

signals:
    void progressChanged(int percent);
    void finished();

protected:
    // What the run's thread does, given the cancel flag to watch and the
    // progress to report (the share done, 0 to 1).
    using Work = std::function<void(std::atomic<bool> *cancel,
                                    std::function<void(double)> progress)>;
    // Starts `work` unless a run is going; answers whether it started.
    bool startWork(Work work);
    // Cancels a run still going and waits for its thread. A runner's own
    // destructor calls it, before the members its work uses go.
    void stop();
    // On the owner's thread, once the run's thread has ended: the runner
    // keeps what the run made.
    virtual void keepOutcome() = 0;

private:
    void collect();

    QThread *thread = nullptr;
    std::atomic<bool> cancel_flag{false};
    std::atomic<int> percent_shown{-1};
};
