#include "plot/spice_runner.h"

#include <QThread>

#include <cmath>

SpiceRunner::SpiceRunner(QObject *parent) : QObject(parent) {}

SpiceRunner::~SpiceRunner()
{
    if (thread) {
        cancel();
        thread->wait();
        delete thread;
    }
}

bool SpiceRunner::start(kinetics::Network next, std::string name)
{
    if (thread)
        return false;
    network = std::move(next);
    system = std::move(name);
    cancel_flag = false;
    percent_shown = -1;
    spice::Options options;
    options.cancel = &cancel_flag;
    options.progress = [this](double done) {
        const int percent = int(std::floor(done * 100.0));
        if (percent_shown.exchange(percent) != percent)
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressChanged(percent); }, Qt::QueuedConnection);
    };
    thread = QThread::create([this, options] { running = spice::run(network, system, options); });
    connect(thread, &QThread::finished, this, &SpiceRunner::collect);
    thread->start();
    return true;
}

void SpiceRunner::cancel()
{
    cancel_flag = true;
}

void SpiceRunner::collect()
{
    thread->wait();
    delete thread;
    thread = nullptr;
    last = std::move(running);
    running = {};
    emit finished();
}
