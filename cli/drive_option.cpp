#include "cli/drive_option.h"

#include "model/drive_schedule.h"
#include "model/shown_text.h"
#include "model/system_checks.h"
#include "model/value_ranges.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace cli {

const char *const kDriveSyntax =
    "SPECIES=FORM[,low=L][,high=H][,starts_high=true|false][,start=T][,width=W]"
    "[,period=P][,duty=D]";

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + shown_text::shown(text) + QLatin1Char('"');
}

// One "key=value" of a --drive into `levels`; why not, or empty.
QString applyField(const QString &field, drive_schedule::Levels &levels)
{
    const qsizetype equals = field.indexOf(QLatin1Char('='));
    const QString key = field.left(equals);
    const QString text = equals < 0 ? QString() : field.mid(equals + 1);
    if (key == QLatin1String("starts_high")) {
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            return tr("starts_high takes true or false, not %1.").arg(quoted(text));
        levels.starts_high = text == QLatin1String("true");
        return {};
    }
    const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels.form);
    const struct
    {
        const char *key;
        double *value;
        bool read;
    } numbers[] = {{"low", &levels.low, true},          {"high", &levels.high, true},
                   {"start", &levels.start, uses.start}, {"width", &levels.width, uses.width},
                   {"period", &levels.period, uses.period}, {"duty", &levels.duty, uses.duty}};
    for (const auto &n : numbers) {
        if (key != QLatin1String(n.key))
            continue;
        if (!n.read)
            return tr("A %1 schedule has no %2.")
                .arg(QLatin1String(drive_schedule::formName(levels.form)), key);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return tr("%1 takes a number, not %2.").arg(key, quoted(text));
        *n.value = value;
        return {};
    }
    return tr("%1 is none of low, high, starts_high, start, width, period, duty.")
        .arg(quoted(key));
}

// One --drive into `request`; why not, or empty.
QString applyDrive(SystemRequest &request, const QString &drive)
{
    const QStringList fields = drive.split(QLatin1Char(','));
    const QString head = fields.first();
    const qsizetype equals = head.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return tr("--drive takes %1, not %2.").arg(QLatin1String(kDriveSyntax), quoted(drive));
    const string species = narrow(head.left(equals));
    const auto found = std::find(request.driven.begin(), request.driven.end(), species);
    if (found == request.driven.end())
        return tr("System %1 does not drive %2.")
            .arg(quoted(widen(request.name)), quoted(head.left(equals)));
    const std::size_t index = std::size_t(found - request.driven.begin());
    drive_schedule::Levels levels = request.levelsOf(index);
    if (!drive_schedule::formNamed(narrow(head.mid(equals + 1)), &levels.form)) {
        QStringList forms;
        for (const drive_schedule::Form form : drive_schedule::kForms)
            forms << QLatin1String(drive_schedule::formName(form));
        return tr("%1 is not a schedule form: %2.")
            .arg(quoted(head.mid(equals + 1)), forms.join(QLatin1String(", ")));
    }
    for (qsizetype i = 1; i < fields.size(); ++i)
        if (const QString problem = applyField(fields.at(i), levels); !problem.isEmpty())
            return problem;
    const string who = "of driven species \"" + shown_text::shown(species) + "\"";
    for (const auto &[what, value] : {std::pair{"The low level ", levels.low},
                                      std::pair{"The high level ", levels.high}})
        if (const string problem =
                value_ranges::rangeProblem(what + who, value, value_ranges::kInitialValue);
            !problem.empty())
            return widen(problem) + QLatin1Char('.');
    if (const string problem = system_checks::formProblem(levels, who); !problem.empty())
        return widen(problem) + QLatin1Char('.');
    request.levels.resize(std::max(request.levels.size(), index + 1));
    for (std::size_t i = 0; i < request.levels.size(); ++i)
        request.levels[i] = i == index ? levels : request.levelsOf(i);
    return {};
}

} // namespace

QString applyDrives(SystemRequest &request, const QStringList &drives)
{
    SystemRequest changed = request;
    for (const QString &drive : drives)
        if (const QString problem = applyDrive(changed, drive); !problem.isEmpty())
            return problem;
    request = std::move(changed);
    return {};
}

} // namespace cli
