#include "kinetics/sampling.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kinetics {

double concentrationScale(const kinetics::Network &network)
{
    double scale = 0.0;
    for (const kinetics::State &s : network.states) {
        if (s.kind != kinetics::StateKind::Driven) {
            scale = std::max(scale, std::abs(s.initial));
            continue;
        }
        const drive_schedule::Levels &levels = network.drives.at(std::size_t(s.drive)).levels;
        scale = std::max({scale, std::abs(levels.low), std::abs(levels.high)});
    }
    return scale > 0.0 ? scale : 1.0;
}

double sampleCount(double step_time, double sim_time)
{
    if (!(step_time > 0.0) || !(sim_time > 0.0) || !std::isfinite(step_time)
        || !std::isfinite(sim_time))
        return 0.0;
    return std::floor(sim_time / step_time * (1.0 + 1e-12)) + 1.0;
}

namespace {

// Up to these a double holds every integer, and every power of ten, exactly.
constexpr double kExactInteger = 9007199254740992.0; // 2^53
constexpr int kExactPowerOfTen = 22;

} // namespace

SampleClock::SampleClock(double step_time) : step_time(step_time)
{
    // The shortest decimal that reads back as the step: digits and exponent.
    const QByteArray text = QByteArray::number(step_time, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf('e');
    if (e < 0 || !(step_time > 0.0))
        return;
    QByteArray digits = text.left(e);
    const qsizetype point = digits.indexOf('.');
    int fraction_digits = 0;
    if (point >= 0) {
        fraction_digits = int(digits.size() - point - 1);
        digits.remove(point, 1);
    }
    bool ok = false;
    const qlonglong mantissa = digits.toLongLong(&ok);
    const int exponent = text.mid(e + 1).toInt() - fraction_digits;
    if (!ok || double(mantissa) >= kExactInteger || exponent > 0
        || -exponent > kExactPowerOfTen)
        return;
    units = double(mantissa);
    scale = 1.0;
    for (int k = 0; k < -exponent; ++k)
        scale *= 10.0;
}

double SampleClock::timeOf(double i) const
{
    const double numerator = i * units;
    // One correctly rounded division of exact integers gives the double
    // nearest the decimal time.
    if (scale > 0.0 && numerator < kExactInteger)
        return numerator / scale;
    return i * step_time;
}

std::vector<double> sampleTimes(double step_time, double sim_time)
{
    std::vector<double> times;
    const double count = sampleCount(step_time, sim_time);
    if (count > double(kMaxTableValues))
        return times;
    const SampleClock clock(step_time);
    for (double i = 0.0; i < count; i += 1.0)
        times.push_back(clock.timeOf(i));
    return times;
}

} // namespace kinetics
