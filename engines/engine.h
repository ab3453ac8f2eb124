#pragma once

#include "kinetics/network.h"
#include "simulate/result_table.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What every simulator offers the window and the command line: a name, the
// settings it reads, and a run over a network that fills a result table.
namespace engines {

// One number an engine reads, with the range it accepts.
struct Setting
{
    std::string key;
    double default_value;
    double minimum;
    double maximum;
    const char *description; // translated when shown
};

// The settings of one run, by key; a key not given takes its default.
using Settings = std::map<std::string, double>;

// The sampled times of a run: every step_time up to end_time.
struct Schedule
{
    double step_time = 0.0;
    double end_time = 0.0;
};
// The times the network itself asks for.
Schedule scheduleOf(const kinetics::Network &network);

// How a run reports and stops; the same for every engine.
struct Control
{
    simulate::Messengers messengers = simulate::Messengers::Included;
    // Called from the run's thread with the share of the schedule done.
    std::function<void(double)> progress;
    // Set from any thread to stop the run soon; the result is then Cancelled.
    const std::atomic<bool> *cancel = nullptr;
};

struct Result
{
    enum class Status { Finished, Failed, Cancelled };
    Status status = Status::Failed;
    QString message;           // why it failed; empty when finished
    QStringList log;           // what the engine printed, when it prints
    simulate::ResultTable table; // empty unless finished

    bool finished() const { return status == Status::Finished; }
};

struct Engine
{
    const char *name;
    const char *description; // translated when shown
    std::vector<Setting> settings;
    // `system` names the run in messages. Settings are checked before.
    Result (*run)(const kinetics::Network &network, const std::string &system,
                  const Schedule &schedule, const Settings &settings, const Control &control);
};

// The value of `key` in `settings`, or its default.
double settingValue(const Engine &engine, const Settings &settings, const std::string &key);
// Why `settings` do not suit `engine` (a key it does not read, a value out of
// range); empty when they do.
QString settingsProblem(const Engine &engine, const Settings &settings);

// Checks the settings, then runs.
Result run(const Engine &engine, const kinetics::Network &network, const std::string &system,
           const Schedule &schedule, const Settings &settings = {}, const Control &control = {});

} // namespace engines
