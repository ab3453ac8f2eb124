/*
 * Runs a simulation on a worker thread. The worker fills `running`, and once it has ended
 * collect() moves that to `last` on the owner's thread, for takeOutcome().
 */
#include "plot/simulation_runner.h"

#include <QThread>

#include <cmath>

SimulationRunner::SimulationRunner(QObject *parent) : QObject(parent) {}

SimulationRunner::~SimulationRunner()
{
    if (thread) {
        cancel();
        thread->wait();
        delete thread;
    }
}

bool SimulationRunner::start(kinetics::Network next, simulate::Options options)
{
    if (thread)
        return false;
    network = std::move(next);
    cancel_flag = false;
    percent_shown = -1;
    options.cancel = &cancel_flag;
    options.progress = [this](double done) {
        // One signal per percent: the solver reports every sample.
        const int percent = int(std::floor(done * 100.0));
        // Runs on the worker thread, hence the queued call; 0.253 and 0.259 both give 25, so the
        // second sends nothing.
        if (percent_shown.exchange(percent) != percent)
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressChanged(percent); }, Qt::QueuedConnection);
    };
    thread = QThread::create([this, options] { running = simulate::run(network, options); });
    connect(thread, &QThread::finished, this, &SimulationRunner::collect);
    thread->start();
    return true;
}

void SimulationRunner::cancel()
{
    cancel_flag = true;
}

void SimulationRunner::collect()
{
    // QThread emits finished() shortly before the thread has really ended, and deleting a running
    // QThread aborts the program.
    thread->wait();
    delete thread;
    thread = nullptr;
    last = std::move(running);
    running = {};
    // Emitted last, so a slot can already take the outcome or start another run.
    emit finished();
}
