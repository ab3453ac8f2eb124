#include "plot/background_run.h"

#include <QThread>

#include <cmath>

BackgroundRun::BackgroundRun(QObject *parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun()
{
    stop();
}

void BackgroundRun::stop()
{
    if (!thread)
        return;
    cancel();
    thread->wait();
    delete thread;
    thread = nullptr;
}

bool BackgroundRun::startWork(Work work)
{
    if (thread)
        return false;
    cancel_flag = false;
    percent_shown = -1;
    const auto progress = [this](double done) {
        // One signal per percent: the engines report every sample.
        const int percent = int(std::floor(done * 100.0));
        if (percent_shown.exchange(percent) != percent)
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressChanged(percent); }, Qt::QueuedConnection);
    };
    thread = QThread::create([this, work, progress] { work(&cancel_flag, progress); });
    connect(thread, &QThread::finished, this, &BackgroundRun::collect);
    thread->start();
    return true;
}

void BackgroundRun::cancel()
{
    cancel_flag = true;
}

void BackgroundRun::collect()
{
    if (!thread)
        return;
    thread->wait();
    delete thread;
    thread = nullptr;
    keepOutcome();
    emit finished();
}
