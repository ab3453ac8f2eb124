#include "io/model_file.h"
#include "model/constants.h"
#include "model/model.h"
#include "support/sbml_numbers.h"
#include "support/scratch_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

// Every output of a model shows each of its numbers as the shortest decimal
// that reads back as exactly that double. The texts are read back with
// strtod and Qt's JSON reader, and "shortest" is found by trying printf's
// precisions one by one: neither goes through the program's own formatting.

namespace {

// A gene MakeGfp (activator Act, which the system drives, repressor Rep,
// microRNA Mir, through a messenger RNA), a one-step gene MakeAra
// (activator Rep) and a binding of Gfp and Cro.
const char *const kHeldOrStored[] = {"Rep", "Mir", "Gfp", "Cro", "GfpCro", "Ara"};

struct Numbers
{
    std::vector<double> initial; // in the order of kHeldOrStored
    double driven_initial = 0.0; // A's, which the drive overrides
    std::vector<double> gene;    // the synthesis table's values
    std::vector<double> one_step;
    std::vector<double> binding;
    double low = 0.0, high = 0.0;
    double simulation_time = 0.0, step_time = 0.0;
};

using Table = std::vector<constants::Constant>;

// Each constant of the table at `pick(constant)`.
template<typename Pick>
std::vector<double> each(const Table &table, Pick pick)
{
    std::vector<double> values;
    for (const constants::Constant &c : table)
        values.push_back(pick(c));
    return values;
}

// Every value the same number (a negative one for nr), the times too where
// their ranges allow it.
Numbers allAt(double value, double simulation_time)
{
    Numbers n;
    n.initial.assign(std::size(kHeldOrStored), value);
    n.driven_initial = value;
    const auto same = [value](const constants::Constant &c) {
        return c.minimum < 0.0 ? -value : value;
    };
    n.gene = each(constants::synthesis(), same);
    n.one_step = n.gene;
    n.binding = each(constants::complexation(), same);
    n.low = value;
    n.high = value;
    n.simulation_time = simulation_time;
    n.step_time = value;
    return n;
}

// A one-step gene has no messenger RNA: its constants keep their defaults.
void messengerDefaults(std::vector<double> &one_step)
{
    const Table &table = constants::synthesis();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].needs_messenger)
            one_step[i] = table[i].default_value;
}

// The legal value farthest from 0 of the range, or the nearest to it; a
// value the design divides by (or a messenger's loss, which a system needs)
// cannot be 0 and takes the smallest normal double (libsbml refuses to read
// a subnormal one).
double upperEnd(const constants::Constant &c)
{
    return c.minimum < 0.0 ? c.minimum : c.maximum;
}

double lowerEnd(const constants::Constant &c)
{
    const bool positive = c.divisor || c.loss == constants::LossOf::Messenger;
    return positive ? std::numeric_limits<double>::min() : 0.0;
}

Numbers atEnds(bool upper)
{
    Numbers n;
    const auto end = [upper](const constants::Constant &c) {
        return upper ? upperEnd(c) : lowerEnd(c);
    };
    const double level = upper ? 1e6 : 0.0;
    n.initial.assign(std::size(kHeldOrStored), level);
    n.driven_initial = level;
    n.gene = each(constants::synthesis(), end);
    n.one_step = n.gene;
    n.binding = each(constants::complexation(), end);
    n.low = level;
    n.high = level;
    n.simulation_time = upper ? 10000.0 : 5.0;
    n.step_time = upper ? std::nextafter(10000.0, 0.0) : 0.1;
    return n;
}

// Just inside the upper ends: 17 digits each ("999999.9999999999").
Numbers belowUpperEnds()
{
    Numbers n = atEnds(true);
    const auto inside = [](double x) { return std::nextafter(x, 0.0); };
    for (std::vector<double> *values : {&n.initial, &n.gene, &n.one_step, &n.binding})
        for (double &x : *values)
            x = inside(x);
    n.driven_initial = inside(n.driven_initial);
    n.low = inside(n.low);
    n.high = inside(n.high);
    n.simulation_time = inside(n.simulation_time);
    n.step_time = inside(n.step_time);
    return n;
}

// Each number log-uniform over fifteen decades below its range's top (or
// above its bottom, for nr), the times over theirs; a few samples only.
Numbers drawn(unsigned seed)
{
    std::mt19937_64 random(seed);
    const auto logUniform = [&](double low, double high) {
        std::uniform_real_distribution<double> exponent(std::log10(low), std::log10(high));
        return std::pow(10.0, exponent(random));
    };
    const auto draw = [&](const constants::Constant &c) {
        const double top = c.minimum < 0.0 ? -c.minimum : c.maximum;
        const double size = logUniform(top * 1e-15, top);
        return c.minimum < 0.0 ? -size : size;
    };
    Numbers n;
    for (std::size_t i = 0; i < std::size(kHeldOrStored); ++i)
        n.initial.push_back(logUniform(1e-9, 1e6));
    n.driven_initial = logUniform(1e-9, 1e6);
    n.gene = each(constants::synthesis(), draw);
    n.one_step = each(constants::synthesis(), draw);
    n.binding = each(constants::complexation(), draw);
    n.low = logUniform(1e-9, 1e6);
    n.high = logUniform(1e-9, 1e6);
    n.simulation_time = logUniform(5.0, 10000.0);
    n.step_time = logUniform(std::max(0.1, n.simulation_time / 1000.0), n.simulation_time / 2.0);
    return n;
}

Model modelOf(Numbers n)
{
    messengerDefaults(n.one_step);
    Model model;
    const auto require = [](const string &refusal) {
        if (!refusal.empty())
            qFatal("the model refused: %s", refusal.c_str());
    };
    require(model.addSpecies("Act", n.driven_initial));
    for (std::size_t i = 0; i < std::size(kHeldOrStored); ++i)
        require(model.addSpecies(kHeldOrStored[i], n.initial[i]));
    require(model.addReaction(
        {"MakeGfp", SynthesisType, {"Act"}, {"Rep"}, {"Mir"}, "Gfp", n.gene, false}));
    require(model.addReaction(
        {"MakeAra", SynthesisType, {"Rep"}, {}, {}, "Ara", n.one_step, true}));
    require(model.addReaction(
        {"Bind", ComplexationType, {"Gfp", "Cro"}, {}, {}, "GfpCro", n.binding}));
    require(model.rememberSystem({"S", {"MakeGfp", "MakeAra", "Bind"}, {"Act"}, n.simulation_time,
                                  n.step_time,
                                  {{n.low, n.high, false}}}));
    return model;
}

// ---- reading numbers back, independently of the program ----

// The significant digits a decimal text gives ("0.00120" and "1.2e-3": 2).
int significantDigits(const QString &text)
{
    QString mantissa = text.section(QRegularExpression("[eE]"), 0, 0);
    mantissa.remove(QLatin1Char('-')).remove(QLatin1Char('+')).remove(QLatin1Char('.'));
    while (mantissa.startsWith(QLatin1Char('0')))
        mantissa.remove(0, 1);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    return int(mantissa.size());
}

// The fewest significant digits that read back as exactly `value`.
int fewestDigits(double value)
{
    for (int digits = 1; digits <= 17; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value)
            return digits;
    }
    return 17;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isOneOf(double value, const std::vector<double> &values)
{
    for (double v : values)
        if (sameBits(value, std::fabs(v)))
            return true;
    return false;
}

struct Token
{
    QString text;
    double value;
};

// The numbers of a text, sign dropped; a number inside a name is no number.
std::vector<Token> tokens(const QString &text)
{
    static const QRegularExpression number(
        R"((?<![\w.])(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?(?![\w.]))");
    std::vector<Token> found;
    QRegularExpressionMatchIterator it = number.globalMatch(text);
    while (it.hasNext()) {
        const QString t = it.next().captured(0);
        found.push_back({t, std::strtod(t.toLatin1().constData(), nullptr)});
    }
    return found;
}

// Every value (but 0, which any form states exactly) shows in `text` as its
// shortest decimal, and no number of more than six digits in the text is a
// near miss of one of them, such as a rounding to single precision or to 15
// digits would write.
void checkShown(const QString &output, const QString &text, const std::vector<double> &values)
{
    const std::vector<Token> all = tokens(text);
    for (double signed_value : values) {
        const double value = std::fabs(signed_value);
        if (value == 0.0)
            continue;
        bool shown = false;
        for (const Token &t : all) {
            if (sameBits(t.value, value)) {
                shown = true;
                QVERIFY2(significantDigits(t.text) == fewestDigits(value),
                         qPrintable(QString("%1 writes %2 as %3, not in %4 digits")
                                        .arg(output)
                                        .arg(value, 0, 'g', 17)
                                        .arg(t.text)
                                        .arg(fewestDigits(value))));
            } else if (std::fabs(t.value - value) <= 1e-6 * value
                       && significantDigits(t.text) > 6 && !isOneOf(t.value, values)) {
                QFAIL(qPrintable(QString("%1 writes %2 for %3")
                                     .arg(output, t.text)
                                     .arg(value, 0, 'g', 17)));
            }
        }
        QVERIFY2(shown, qPrintable(QString("%1 does not show %2")
                                       .arg(output)
                                       .arg(value, 0, 'g', 17)));
    }
}

// The generic values, as the design, the netlist and SBML state them.
std::vector<double> genericsOf(const Table &table, const std::vector<double> &values,
                               bool with_messenger = true)
{
    std::vector<double> generics;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (with_messenger || !table[i].needs_messenger)
            generics.push_back(constants::genericValue(table[i], values[i]));
    return generics;
}

std::vector<double> joined(std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;
    for (const std::vector<double> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString textUnder(const QString &folder)
{
    QString all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += QString::fromUtf8(contentOf(it.next())) + "\n";
    return all;
}

bool runCli(const QStringList &arguments, QString *output)
{
    QProcess cli;
    cli.start(TOLVANE_CLI, arguments);
    if (!cli.waitForFinished(600000))
        return false;
    *output = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
    return cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(Numbers)

class TestExactNumbers : public QObject
{
    Q_OBJECT

private slots:
    void everyOutput_data();
    void everyOutput();
};

void TestExactNumbers::everyOutput_data()
{
    QTest::addColumn<Numbers>("numbers");
    QTest::newRow("0.1") << allAt(0.1, 10.1);
    QTest::newRow("0.123456789") << allAt(0.123456789, 5.123456789);
    QTest::newRow("lower ends") << atEnds(false);
    QTest::newRow("upper ends") << atEnds(true);
    QTest::newRow("just below the upper ends") << belowUpperEnds();
    for (unsigned seed = 1; seed <= 40; ++seed)
        QTest::addRow("drawn %u", seed) << drawn(seed);
}

void TestExactNumbers::everyOutput()
{
    QFETCH(Numbers, numbers);
    Numbers stored = numbers;
    messengerDefaults(stored.one_step);
    ScratchDir work(ScratchDir::NoOutputTree);
    QCOMPARE(model_file::save(modelOf(numbers), "m.json"), QString());

    // The model file, by place.
    const QByteArray file = contentOf("m.json");
    const QJsonObject root = QJsonDocument::fromJson(file).object();
    const QJsonArray species = root.value("species").toArray();
    QCOMPARE(species.size(), 7);
    QVERIFY(sameBits(species[0].toObject().value("initial_value").toDouble(),
                     numbers.driven_initial));
    for (int i = 1; i < 7; ++i)
        QVERIFY(sameBits(species[i].toObject().value("initial_value").toDouble(),
                         numbers.initial[std::size_t(i - 1)]));
    const QJsonArray reactions = root.value("reactions").toArray();
    const std::pair<const Table *, const std::vector<double> *> tables[] = {
        {&constants::synthesis(), &stored.gene},
        {&constants::synthesis(), &stored.one_step},
        {&constants::complexation(), &stored.binding}};
    for (int r = 0; r < 3; ++r) {
        const QJsonObject given = reactions[r].toObject().value("constants").toObject();
        const Table &table = *tables[r].first;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (given.contains(table[i].key))
                QVERIFY2(sameBits(given.value(table[i].key).toDouble(), (*tables[r].second)[i]),
                         table[i].key);
    }
    const QJsonObject system = root.value("systems").toArray()[0].toObject();
    QVERIFY(sameBits(system.value("simulation_time").toDouble(), numbers.simulation_time));
    QVERIFY(sameBits(system.value("step_time").toDouble(), numbers.step_time));
    const QJsonObject drive = system.value("driven").toArray()[0].toObject();
    QVERIFY(sameBits(drive.value("low").toDouble(), numbers.low));
    QVERIFY(sameBits(drive.value("high").toDouble(), numbers.high));
    // A one-step gene's file leaves out the constants of a messenger RNA.
    std::vector<double> one_step_kept;
    for (std::size_t i = 0; i < constants::synthesis().size(); ++i)
        if (!constants::synthesis()[i].needs_messenger)
            one_step_kept.push_back(stored.one_step[i]);
    const std::vector<double> every = joined(
        {numbers.initial, {numbers.driven_initial}, stored.gene, one_step_kept, stored.binding,
         {numbers.low, numbers.high, numbers.simulation_time, numbers.step_time}});
    checkShown("the model file", QString::fromUtf8(file), every);

    const std::vector<double> drive_and_times{numbers.low, numbers.high,
                                              numbers.simulation_time, numbers.step_time};
    const std::vector<double> gene = genericsOf(constants::synthesis(), stored.gene);
    const std::vector<double> binding = genericsOf(constants::complexation(), stored.binding);
    QString output;

    // The design: every constant in a generic map or its entity, the
    // species' starts, the drive and the command file's times.
    QVERIFY2(runCli({"generate", "m.json", "-o", "design", "-p", TOLVANE_PATTERN_DIR}, &output),
             qPrintable(output));
    checkShown("the design", textUnder("design"),
               joined({numbers.initial, gene,
                       genericsOf(constants::synthesis(), stored.one_step, false), binding,
                       drive_and_times}));

    // The netlist, the SBML document and the preview's samples state what the
    // network uses: the one-step gene has no repressor.
    std::vector<double> one_step_used;
    const Table &table = constants::synthesis();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].needs_messenger && std::strcmp(table[i].key, "Kr") != 0
            && std::strcmp(table[i].key, "nr") != 0)
            one_step_used.push_back(constants::genericValue(table[i], stored.one_step[i]));
    QVERIFY2(runCli({"spice", "m.json", "--netlist", "s.cir"}, &output), qPrintable(output));
    checkShown("the netlist", QString::fromUtf8(contentOf("s.cir")),
               joined({numbers.initial, gene, one_step_used, binding, drive_and_times}));

    QVERIFY2(runCli({"export-sbml", "m.json", "-o", "s.xml"}, &output), qPrintable(output));
    const std::vector<double> sbml_values =
        joined({numbers.initial, gene, genericsOf(constants::synthesis(), stored.one_step, false),
                binding, {numbers.low, numbers.high, numbers.simulation_time}});
    checkShown("the SBML document", QString::fromUtf8(contentOf("s.xml")),
               joined({sbml_values, {numbers.step_time}}));

    // libsbml reads each number of the document back as it was.
    const std::vector<double> read = sbml_numbers::read(contentOf("s.xml").toStdString());
    for (double value : sbml_values)
        QVERIFY2(value == 0.0 || isOneOf(std::fabs(value), read),
                 qPrintable(QString("libsbml reads no %1").arg(value, 0, 'g', 17)));
    // The samples start where the model does; the driven species at its low
    // level, the messenger RNA at mRNA0.
    QVERIFY2(runCli({"simulate", "m.json", "--csv", "s.csv"}, &output), qPrintable(output));
    const QList<QByteArray> lines = contentOf("s.csv").split('\n');
    QVERIFY(lines.size() > 2);
    const QList<QByteArray> header = lines[0].split(',');
    const QList<QByteArray> first = lines[1].split(',');
    QCOMPARE(first.size(), header.size());
    std::map<QByteArray, double> start{{"time", 0.0}, {"Act", numbers.low}};
    double messenger_start = 0.0;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, "mRNA0") == 0)
            messenger_start = stored.gene[i];
    for (std::size_t i = 0; i < std::size(kHeldOrStored); ++i)
        start[kHeldOrStored[i]] = numbers.initial[i];
    for (int c = 0; c < header.size(); ++c) {
        const double read = std::strtod(first[c].constData(), nullptr);
        const auto expected = start.find(header[c]);
        const double wanted = expected != start.end() ? expected->second : messenger_start;
        QVERIFY2(sameBits(read, wanted),
                 qPrintable(QString("%1 starts at %2, not %3")
                                .arg(QString::fromLatin1(header[c]), QString::fromLatin1(first[c]))
                                .arg(wanted, 0, 'g', 17)));
        if (wanted != 0.0)
            QCOMPARE(significantDigits(QString::fromLatin1(first[c])), fewestDigits(wanted));
    }
}

QTEST_GUILESS_MAIN(TestExactNumbers)
#include "tst_exact_numbers.moc"
