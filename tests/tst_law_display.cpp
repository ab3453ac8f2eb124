#include "kinetics/law_display.h"
#include "kinetics/model_network.h"
#include "model/law_expression.h"
#include "model/model.h"
#include "model/value_ranges.h"

#include <QtTest>

#include <QRandomGenerator>

#include <cctype>
#include <cmath>
#include <map>

// The equations text of random networks of general reactions read back by
// the law parser of the model and evaluated by its own evaluator: it must
// give the right-hand side the preview integrates, at random states and times.
class TestLawDisplay : public QObject
{
    Q_OBJECT

private slots:
    void equationsReadBackAsThePreviewsRates_data();
    void equationsReadBackAsThePreviewsRates();
};

namespace {

using Share = ReactionRequest::Share;

double logUniform(QRandomGenerator &random, double low, double high)
{
    return std::exp(std::log(low) + random.generateDouble() * (std::log(high) - std::log(low)));
}

// Over the constant's whole range, at times at its ends.
double randomConstant(QRandomGenerator &random, const constants::Constant &c)
{
    const int pick = int(random.bounded(8));
    if (pick == 0)
        return c.maximum;
    if (pick == 1 && !c.divisor)
        return c.minimum;
    if (c.minimum < 0.0)
        return (random.bounded(2) ? 1.0 : -1.0) * logUniform(random, 1e-3, c.maximum);
    return logUniform(random, 1e-6, c.maximum);
}

struct Built
{
    Model model;
    string refusal;
};

// Every form, stoichiometry up to the largest, reversible or not, modifiers,
// parameters and compartments of other volumes.
Built randomModel(QRandomGenerator &random)
{
    Built built;
    Model &model = built.model;
    const auto keep = [&](const string &refusal) {
        if (built.refusal.empty())
            built.refusal = refusal;
    };
    const int compartments = int(random.bounded(3));
    for (int i = 0; i < compartments; ++i)
        keep(model.addCompartment({"cell" + std::to_string(i),
                                   logUniform(random, 1e-6, value_ranges::kVolume.maximum)}));
    const int species = 2 + int(random.bounded(6));
    for (int i = 0; i < species; ++i) {
        const int in = int(random.bounded(compartments + 1)) - 1;
        keep(model.addSpecies("S" + std::to_string(i), logUniform(random, 1e-6, 1e6), {},
                              in < 0 ? string() : "cell" + std::to_string(in)));
    }
    const int parameters = 1 + int(random.bounded(2));
    for (int i = 0; i < parameters; ++i) {
        const double value = logUniform(random, 1e-9, 1e9);
        keep(model.addParameter({"p" + std::to_string(i), value, 0.0, value * 10.0, {}}));
    }
    SystemRequest system;
    system.name = "Net";
    system.simulation_time = 100;
    system.step_time = 1;
    const int reactions = 1 + int(random.bounded(5));
    for (int r = 0; r < reactions; ++r) {
        std::vector<int> order(static_cast<size_t>(species));
        for (int i = 0; i < species; ++i)
            order[size_t(i)] = i;
        for (int i = species - 1; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(random.bounded(i + 1))]);
        const auto name = [&](int i) { return "S" + std::to_string(order[size_t(i)]); };
        const int reactants = int(random.bounded(std::min(species, 4)));
        const int products =
            reactants == 0 ? 1 : int(random.bounded(std::min(species - reactants, 3) + 1));
        const int modifiers = int(random.bounded(std::min(species - reactants - products, 2) + 1));
        const auto stoichiometry = [&] {
            return random.bounded(6) == 0 ? kMaxStoichiometry : 1 + int(random.bounded(3));
        };
        ReactionRequest request;
        request.type = GeneralType;
        request.name = "R" + std::to_string(r);
        request.form = RateForm(random.bounded(4));
        int next = 0;
        for (int i = 0; i < reactants; ++i)
            request.reactants.push_back({name(next++), stoichiometry()});
        for (int i = 0; i < products; ++i)
            request.products.push_back({name(next++), stoichiometry()});
        for (int i = 0; i < modifiers; ++i)
            request.modifiers.push_back(name(next++));
        if (request.form == RateForm::MichaelisMenten && reactants != 1)
            request.form = RateForm::MassAction;
        if (request.form == RateForm::Hill && reactants != 1 && modifiers == 0)
            request.form = RateForm::Expression;
        request.reversible = random.bounded(2) == 1
                             && (request.form == RateForm::MassAction
                                 || request.form == RateForm::Expression);
        for (const constants::Constant &c : constants::general())
            request.constants.push_back(randomConstant(random, c));
        if (request.form == RateForm::Expression) {
            string law = "p0*sqrt(1 + time)";
            for (const Share &s : request.reactants)
                law += "*" + s.species + "^" + std::to_string(s.stoichiometry);
            for (const string &m : request.modifiers)
                law += "/(1 + " + m + ")";
            law += " - log10(2 + time)*min(p" + std::to_string(parameters - 1) + ", 1)";
            if (compartments > 0)
                law += "*abs(cell0 - 1)";
            request.law = law;
        }
        keep(model.addReaction(request));
        system.reactions.push_back(request.name);
    }
    keep(model.rememberSystem(system));
    return built;
}

// The text's REACTION.key names, whose dot no law name holds, with an
// underscore; a number's point is followed by a digit, never by a letter.
string readable(string text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '.' && std::isalpha(static_cast<unsigned char>(text[i + 1])))
            text[i] = '_';
    return text;
}

} // namespace

void TestLawDisplay::equationsReadBackAsThePreviewsRates_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 60; ++seed)
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void TestLawDisplay::equationsReadBackAsThePreviewsRates()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const Built built = randomModel(random);
    QVERIFY2(built.refusal.empty(), built.refusal.c_str());
    const kinetics::BuildResult network =
        kinetics::networkOf(built.model, *built.model.findSystem("Net"));
    QVERIFY2(network.ok(), qPrintable(network.error));
    const kinetics::Network &net = network.network;
    const QStringList lines =
        QString::fromStdString(kinetics::equationsText(net)).split('\n', Qt::SkipEmptyParts);

    // The constants' values the text states.
    std::map<string, double> values;
    const int where = int(lines.indexOf("where"));
    QVERIFY(where > 0);
    for (int i = where + 1; i < lines.size(); ++i) {
        const QStringList sides = lines[i].trimmed().split(" = ");
        QCOMPARE(sides.size(), 2);
        bool read = false;
        values[readable(narrow(sides[0]))] = sides[1].toDouble(&read);
        QVERIFY(read);
    }

    for (int trial = 0; trial < 5; ++trial) {
        std::vector<double> y(net.states.size());
        for (double &level : y)
            level = logUniform(random, 1e-6, 1e3);
        const double t = logUniform(random, 1e-3, 1e4);
        std::vector<double> dydt(y.size());
        net.derivatives(y.data(), dydt.data(), t);
        const auto value_of = [&](const string &name) {
            if (const auto state = net.stateIndex(name))
                return y[*state];
            return values.at(name);
        };
        int equations = 0;
        for (int i = 0; i < where; ++i) {
            const QString &line = lines[i];
            const int equals = int(line.indexOf(" = "));
            const string state = narrow(line.mid(2, line.indexOf("]/dt") - 2));
            const QString rhs = line.mid(equals + 3);
            const double preview = dydt[*net.stateIndex(state)];
            if (rhs.startsWith("0 (")) {
                QCOMPARE(preview, 0.0);
                continue;
            }
            const law_expression::Parsed parsed = law_expression::parse(readable(narrow(rhs)));
            QVERIFY2(parsed.ok(), qPrintable(QString::fromStdString(parsed.error) + ": " + rhs));
            const double read_back = law_expression::evaluate(parsed.expr, value_of, t);
            if (!std::isfinite(preview)) {
                QCOMPARE(std::isfinite(read_back), false);
                continue;
            }
            const double scale = std::max({1e-300, std::abs(preview), std::abs(read_back)});
            QVERIFY2(std::abs(read_back - preview) <= 1e-9 * scale,
                     qPrintable(QStringLiteral("%1: %2 read back, %3 integrated")
                                    .arg(line)
                                    .arg(read_back, 0, 'g', 17)
                                    .arg(preview, 0, 'g', 17)));
            ++equations;
        }
        QVERIFY(equations > 0);
    }
}

QTEST_APPLESS_MAIN(TestLawDisplay)
#include "tst_law_display.moc"
