#include "engines/runner.h"

#include <QThread>

#include <cmath>

namespace engines {

Runner::Runner(QObject *parent) : QObject(parent) {}

Runner::~Runner()
{
    stop();
}

void Runner::stop()
{
    if (!thread)
        return;
    cancel();
    thread->wait();
    delete thread;
    thread = nullptr;
}

bool Runner::start(const Engine &engine, kinetics::Network next, std::string name,
                   Settings next_settings)
{
    if (thread)
        return false;
    network = std::move(next);
    system = std::move(name);
    settings = std::move(next_settings);
    return startJob([this, engine](const Control &control) {
        running = run(engine, network, system, scheduleOf(network), settings, control);
    });
}

bool Runner::startJob(Job job)
{
    if (thread)
        return false;
    cancel_flag = false;
    percent_shown = -1;
    Control control;
    control.cancel = &cancel_flag;
    control.progress = [this](double done) {
        // One signal per percent: the engines report every sample.
        const int percent = int(std::floor(done * 100.0));
        if (percent_shown.exchange(percent) != percent)
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressChanged(percent); }, Qt::QueuedConnection);
    };
    thread = QThread::create([job = std::move(job), control] { job(control); });
    connect(thread, &QThread::finished, this, &Runner::collect);
    thread->start();
    return true;
}

void Runner::cancel()
{
    cancel_flag = true;
}

void Runner::collect()
{
    if (!thread)
        return;
    thread->wait();
    delete thread;
    thread = nullptr;
    last = std::move(running);
    running = {};
    emit finished();
}

} // namespace engines
