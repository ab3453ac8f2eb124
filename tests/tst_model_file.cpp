#include "io/model_file.h"
#include "model/reaction.h"
#include "support/scratch_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

// Three syntheses (one with two microRNAs and every constant off its
// default, one constitutive and one-step), a reversible complexation and two
// systems, one of them with drive levels off their defaults.
Model exampleModel()
{
    Model model;
    for (const auto &[name, value] : std::vector<std::pair<string, double>>{
             {"LacI", 1.0}, {"TetR", 0.1}, {"Gfp", 0.0}, {"Cro", 2.5},
             {"GfpCro", 0.0}, {"Mir1", 0.3}, {"Mir2", 99.99}, {"AraC", 0.5}})
        require(model.addSpecies(name, value));
    ReactionRequest make_gfp{"MakeGfp", SynthesisType, {"LacI"}, {"TetR"}, {"Mir1", "Mir2"},
                             "Gfp", {0.25, 0.03, 1.5, -3, 0.2, 0.15, 0.05, 0.01, 0.125, 2.5, 3.5}};
    ReactionRequest make_cro{"MakeCro", SynthesisType, {"TetR", "LacI"}, {"Gfp"}, {}, "Cro", {}};
    ReactionRequest make_ara{"MakeAraC", SynthesisType, {}, {}, {}, "AraC",
                             {0.2, 0.02, 2, -2, 0.4, 0.1, 0.1, 0.02, 0.75, 1.0, 0.0}, true};
    ReactionRequest bind{"Bind", ComplexationType, {"Gfp", "Cro"}, {}, {}, "GfpCro",
                         {2.0, 0.01, 0.375}};
    for (const ReactionRequest &request : {make_gfp, make_cro, make_ara, bind})
        require(model.addReaction(request));
    require(model.rememberSystem({"Sensor", {"MakeGfp", "Bind"}, {"LacI"}, 1000.0, 0.1}));
    require(model.rememberSystem({"Toggle", {"MakeGfp", "MakeCro", "MakeAraC"},
                                  {"LacI", "TetR", "AraC"}, 250.0, 0.25,
                                  {{0.25, 7.5, true}, {}, {1e6, 0.0, false}}}));
    return model;
}

// A file of format `version` with these species, reactions and systems.
QByteArray fileOfVersion(int version, const QByteArray &species, const QByteArray &reactions,
                         const QByteArray &systems)
{
    return R"({"format": "tolvane-model", "version": )" + QByteArray::number(version)
           + R"(, "species": )" + species + R"(, "reactions": )" + reactions
           + R"(, "systems": )" + systems + "}";
}

// A file of version 1, as the program wrote before drive levels and the
// later constants.
QByteArray fileWith(const QByteArray &species, const QByteArray &reactions = "[]",
                    const QByteArray &systems = "[]")
{
    return fileOfVersion(1, species, reactions, systems);
}

QByteArray file2With(const QByteArray &species, const QByteArray &reactions = "[]",
                     const QByteArray &systems = "[]")
{
    return fileOfVersion(2, species, reactions, systems);
}

const QByteArray kTwoSpecies =
    R"([{"name": "LacI", "initial_value": 1}, {"name": "Gfp", "initial_value": 0}])";
const QByteArray kSynthConstants =
    R"({"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1, "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1})";

QByteArray synthesis(const QByteArray &activators, const QByteArray &extra = {},
                     const QByteArray &constants = kSynthConstants)
{
    return R"([{"name": "R1", "kind": "synthesis", "activators": )" + activators
           + R"(, "repressors": [], "microRNAs": [], "product": "Gfp", "constants": )" + constants
           + extra + "}]";
}

const QByteArray kOneSynthesis = synthesis(R"(["LacI"])");

// Version 2: every synthesis says whether it is one-step and gives the later constants.
const QByteArray kSynth2Constants =
    R"({"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1, "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1, "basal": 0.01, "kmi": 1, "mRNA0": 0})";
const QByteArray kOneStepConstants =
    R"({"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1, "dP": 0.1, "basal": 0.01})";

QByteArray synthesis2(const QByteArray &one_step, const QByteArray &constants = kSynth2Constants)
{
    return synthesis(R"(["LacI"])", R"(, "one_step": )" + one_step, constants);
}

const QByteArray kOneSynthesis2 = synthesis2("false");

QByteArray system2With(const QByteArray &driven)
{
    return R"([{"name": "S", "reactions": ["R1"], "driven": )" + driven
           + R"(, "simulation_time": 1000, "step_time": 0.1}])";
}

QByteArray systemWith(const QByteArray &fields)
{
    return R"([{"name": "S", "reactions": ["R1"], "driven": ["LacI"], )" + fields + "}]";
}

} // namespace

class TestModelFile : public QObject
{
    Q_OBJECT

private slots:
    void saveOpenSaveIsByteIdentical();
    void openedModelHoldsWhatWasSaved();
    void version2Fields();
    void version1KeepsItsMeaning();
    void version2LeavesOutLaterConstants_data();
    void version2LeavesOutLaterConstants();
    void shippedExamplesOpen();
    void numbersComeBackExactly_data();
    void numbersComeBackExactly();
    void manyNumbersComeBackExactly();
    void typedNumbersComeBackExactly_data();
    void typedNumbersComeBackExactly();
    void badFiles_data();
    void badFiles();
    void unreadableFile();
    void saveIntoMissingFolder();
    void failedSaveKeepsOldFile();
};

void TestModelFile::saveOpenSaveIsByteIdentical()
{
    ScratchDir scratch(ScratchDir::NoOutputTree);
    QCOMPARE(model_file::save(exampleModel(), "first.json"), QString());
    const model_file::Reading reading = model_file::read("first.json");
    QVERIFY2(reading.model, qPrintable(reading.error));
    QCOMPARE(model_file::save(*reading.model, "second.json"), QString());
    const QByteArray first = ScratchDir::readFile("first.json");
    QCOMPARE(ScratchDir::readFile("second.json"), first);
    QVERIFY(*reading.model == exampleModel());
    QVERIFY(first.contains(R"("Mir2")"));
    QVERIFY(first.contains("\"version\": 2\n"));
    QVERIFY(!QFile::exists("first.json~") && QDir().entryList(QDir::Files).size() == 2);
}

// Read back, the model answers with the values written into it above.
void TestModelFile::openedModelHoldsWhatWasSaved()
{
    const model_file::Reading reading =
        model_file::parse(model_file::text(exampleModel()), "m.json");
    QVERIFY2(reading.model, qPrintable(reading.error));
    const Model &model = *reading.model;

    QCOMPARE(model.speciesStore().size(), size_t(8));
    QCOMPARE(model.findSpecies("TetR")->getInitialValue(), 0.1);
    QCOMPARE(model.findSpecies("Mir2")->getInitialValue(), 99.99);

    const Reaction *make_gfp = model.findReaction("E_MakeGfp");
    QVERIFY(make_gfp);
    QCOMPARE(make_gfp->type, SynthesisType);
    QCOMPARE(make_gfp->inputs.at(0).getName(), string("LacI"));
    QCOMPARE(make_gfp->repressors.at(0).getName(), string("TetR"));
    QCOMPARE(make_gfp->microRNA.size(), size_t(2));
    QCOMPARE(make_gfp->microRNA.at(1).getName(), string("Mir2"));
    QCOMPARE(make_gfp->product.getName(), string("Gfp"));
    QVERIFY(!make_gfp->one_step);
    // The constants keep the decimals the file holds.
    const std::vector<double> constants = make_gfp->constants;
    QCOMPARE(constants.size(), size_t(11));
    QCOMPARE(constants[0], 0.25);
    QCOMPARE(constants[3], -3.0);
    QCOMPARE(constants[7], 0.01);
    QCOMPARE(constants[8], 0.125);
    QCOMPARE(constants[9], 2.5);
    QCOMPARE(constants[10], 3.5);

    // Constitutive and one-step: no regulator, no messenger RNA.
    const Reaction *make_ara = model.findReaction("E_MakeAraC");
    QVERIFY(make_ara);
    QVERIFY(make_ara->one_step);
    QVERIFY(make_ara->inputs.empty() && make_ara->repressors.empty());
    QCOMPARE(make_ara->constants,
             (std::vector<double>{0.2, 0.02, 2, -2, 0.4, 0.1, 0.1, 0.02, 0.75, 1.0, 0.0}));

    const Reaction *bind = model.findReaction("E_Bind");
    QCOMPARE(bind->type, ComplexationType);
    QCOMPARE(bind->inputs.size(), size_t(2));
    QCOMPARE(bind->inputs.at(1).getName(), string("Cro"));
    QCOMPARE(bind->constants, (std::vector<double>{2.0, 0.01, 0.375}));

    QCOMPARE(model.systems().size(), size_t(2));
    const SystemRequest &sensor = model.systems().at(0);
    QCOMPARE(sensor.levels, std::vector<drive_schedule::Levels>(1));
    const SystemRequest &toggle = model.systems().at(1);
    QCOMPARE(toggle.name, string("Toggle"));
    QCOMPARE(toggle.reactions, (std::vector<string>{"MakeGfp", "MakeCro", "MakeAraC"}));
    QCOMPARE(toggle.driven, (std::vector<string>{"LacI", "TetR", "AraC"}));
    QCOMPARE(toggle.levels, (std::vector<drive_schedule::Levels>{
                                {0.25, 7.5, true}, {0.0, 1.0, false}, {1e6, 0.0, false}}));
    QCOMPARE(toggle.simulation_time, 250.0);
    QCOMPARE(toggle.step_time, 0.25);
}

// What the file holds of the new fields: each synthesis says whether it is
// one-step, a one-step one leaves out the constants of a messenger RNA, and
// each driven species is an object with its levels.
void TestModelFile::version2Fields()
{
    const QJsonObject root = QJsonDocument::fromJson(model_file::text(exampleModel())).object();
    QCOMPARE(root.value("version").toInt(), 2);
    const QJsonArray reactions = root.value("reactions").toArray();
    QCOMPARE(reactions.size(), 4);
    QCOMPARE(reactions[0].toObject().value("one_step"), QJsonValue(false));
    QCOMPARE(reactions[0].toObject().value("constants").toObject().keys(),
             (QStringList{"Ka", "Kr", "basal", "dP", "dmRNA", "kmi", "ktl", "ktr", "mRNA0", "na",
                          "nr"}));
    QCOMPARE(reactions[2].toObject().value("one_step"), QJsonValue(true));
    QCOMPARE(reactions[2].toObject().value("constants").toObject(),
             (QJsonObject{{"Ka", 0.2}, {"Kr", 0.02}, {"na", 2}, {"nr", -2}, {"ktr", 0.4},
                          {"dP", 0.02}, {"basal", 0.75}}));
    QVERIFY(!reactions[3].toObject().contains("one_step"));
    QCOMPARE(reactions[3].toObject().value("constants").toObject(),
             (QJsonObject{{"kp1", 2.0}, {"kdc", 0.01}, {"km1", 0.375}}));
    const QJsonArray driven =
        root.value("systems").toArray()[1].toObject().value("driven").toArray();
    QCOMPARE(driven, (QJsonArray{
                         QJsonObject{{"species", "LacI"}, {"low", 0.25}, {"high", 7.5},
                                     {"starts_high", true}},
                         QJsonObject{{"species", "TetR"}, {"low", 0}, {"high", 1},
                                     {"starts_high", false}},
                         QJsonObject{{"species", "AraC"}, {"low", 1e6}, {"high", 0},
                                     {"starts_high", false}}}));
}

// A file of version 1 means what it meant: the later constants at their
// defaults (basal 0.01, kmi 1, km1 0), no one-step synthesis, each driven
// species between 0 and 1 starting low. Saved again, it is of version 2.
void TestModelFile::version1KeepsItsMeaning()
{
    const QByteArray v1 = fileWith(
        R"([{"name": "LacI", "initial_value": 1}, {"name": "Gfp", "initial_value": 0},
            {"name": "Cro", "initial_value": 0.5}, {"name": "GfpCro", "initial_value": 0}])",
        R"([{"name": "R1", "kind": "synthesis", "activators": ["LacI"], "repressors": [],
             "microRNAs": ["Cro"], "product": "Gfp",
             "constants": {"Ka": 0.3, "Kr": 0.03, "na": 1, "nr": -1, "ktr": 0.2, "ktl": 0.4,
                           "dmRNA": 0.05, "dP": 0.06}},
            {"name": "Bind", "kind": "complexation", "bound": ["Gfp", "Cro"],
             "product": "GfpCro", "constants": {"kp1": 3, "kdc": 0.02}}])",
        R"([{"name": "S", "reactions": ["R1", "Bind"], "driven": ["LacI", "Cro"],
             "simulation_time": 800, "step_time": 0.2}])");
    const model_file::Reading reading = model_file::parse(v1, "old.json");
    QVERIFY2(reading.model, qPrintable(reading.error));
    const Model &model = *reading.model;
    const Reaction *r1 = model.findReaction("E_R1");
    QVERIFY(!r1->one_step);
    QVERIFY(hasMessenger(*r1));
    QCOMPARE(r1->constants,
             (std::vector<double>{0.3, 0.03, 1, -1, 0.2, 0.4, 0.05, 0.06, 0.01, 1.0, 0.0}));
    QCOMPARE(model.findReaction("E_Bind")->constants, (std::vector<double>{3, 0.02, 0}));
    const SystemRequest &system = model.systems().at(0);
    QCOMPARE(system.driven, (std::vector<string>{"LacI", "Cro"}));
    QCOMPARE(system.levels, (std::vector<drive_schedule::Levels>{{0.0, 1.0, false},
                                                                  {0.0, 1.0, false}}));

    const QByteArray again = model_file::text(model);
    QVERIFY(again.contains("\"version\": 2\n"));
    const model_file::Reading reread = model_file::parse(again, "new.json");
    QVERIFY2(reread.model, qPrintable(reread.error));
    QVERIFY(*reread.model == model);
}

void TestModelFile::version2LeavesOutLaterConstants_data()
{
    QTest::addColumn<QByteArray>("reactions");
    // All the reaction's constants as read, in the dialog's order.
    QTest::addColumn<std::vector<double>>("constants");

    // Each given value is off its default, so a default read is seen; the
    // defaults are those the model file's documentation lists.
    const QByteArray given = R"("Ka": 0.3, "Kr": 0.03, "na": 1, "nr": -1, "ktr": 0.2, "ktl": 0.4, "dmRNA": 0.05, "dP": 0.06)";
    const auto through_messenger = [&](const QByteArray &later) {
        return synthesis2("false", "{" + given + later + "}");
    };
    QTest::newRow("synthesis without basal")
        << through_messenger(R"(, "kmi": 2.5, "mRNA0": 0.7)")
        << std::vector<double>{0.3, 0.03, 1, -1, 0.2, 0.4, 0.05, 0.06, 0.01, 2.5, 0.7};
    QTest::newRow("synthesis without kmi")
        << through_messenger(R"(, "basal": 0.2, "mRNA0": 0.7)")
        << std::vector<double>{0.3, 0.03, 1, -1, 0.2, 0.4, 0.05, 0.06, 0.2, 1, 0.7};
    QTest::newRow("synthesis without mRNA0")
        << through_messenger(R"(, "basal": 0.2, "kmi": 2.5)")
        << std::vector<double>{0.3, 0.03, 1, -1, 0.2, 0.4, 0.05, 0.06, 0.2, 2.5, 0};
    QTest::newRow("synthesis without any of them")
        << through_messenger({})
        << std::vector<double>{0.3, 0.03, 1, -1, 0.2, 0.4, 0.05, 0.06, 0.01, 1, 0};
    QTest::newRow("one-step synthesis without basal")
        << synthesis2("true", R"({"Ka": 0.3, "Kr": 0.03, "na": 1, "nr": -1, "ktr": 0.2, "dP": 0.06})")
        << std::vector<double>{0.3, 0.03, 1, -1, 0.2, 0.1, 0.1, 0.06, 0.01, 1, 0};
    QTest::newRow("complexation without km1")
        << QByteArray(R"([{"name": "R1", "kind": "complexation", "bound": ["LacI"], "product": "Gfp", "constants": {"kp1": 3, "kdc": 0.02}}])")
        << std::vector<double>{3, 0.02, 0};
}

// A file of version 2 written before a constant was added leaves it out;
// the constant takes its default, as in a file of version 1.
void TestModelFile::version2LeavesOutLaterConstants()
{
    QFETCH(QByteArray, reactions);
    QFETCH(std::vector<double>, constants);
    const model_file::Reading reading =
        model_file::parse(file2With(kTwoSpecies, reactions), "older.json");
    QVERIFY2(reading.model, qPrintable(reading.error));
    QCOMPARE(reading.model->findReaction("E_R1")->constants, constants);
}

// The examples the program ships open; those of version 1 with its meaning.
void TestModelFile::shippedExamplesOpen()
{
    const QDir examples(QStringLiteral(TOLVANE_PATTERN_DIR "/../examples"));
    const QStringList files = examples.entryList({"*.json"}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        const model_file::Reading reading = model_file::read(examples.filePath(file));
        QVERIFY2(reading.model, qPrintable(reading.error));
        const QJsonObject root =
            QJsonDocument::fromJson(ScratchDir::readFile(examples.filePath(file))).object();
        if (root.value("version").toInt() != 1)
            continue;
        for (const Reaction &reaction : reading.model->reactionStore()) {
            QVERIFY(!reaction.one_step);
            const std::vector<double> &values = reaction.constants;
            if (reaction.type == SynthesisType)
                QVERIFY2(values.size() == 11 && values[8] == 0.01 && values[9] == 1.0
                             && values[10] == 0.0,
                         qPrintable(file));
            else
                QVERIFY2(values.size() == 3 && values[2] == 0.0, qPrintable(file));
        }
        for (const SystemRequest &system : reading.model->systems())
            QCOMPARE(system.levels,
                     std::vector<drive_schedule::Levels>(system.driven.size()));
    }
}

void TestModelFile::numbersComeBackExactly_data()
{
    QTest::addColumn<double>("value");
    // What the file shows for it: the double's shortest decimal text.
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("one tenth") << 0.1 << QByteArray("0.1");
    QTest::newRow("top of the range") << 99.99 << QByteArray("99.99");
    QTest::newRow("nine digits") << 0.123456789 << QByteArray("0.123456789");
    QTest::newRow("one third") << 1.0 / 3.0 << QByteArray("0.3333333333333333");
    QTest::newRow("smallest subnormal") << std::nextafter(0.0, 1.0) << QByteArray("5e-324");
    QTest::newRow("smallest normal") << 2.2250738585072014e-308
                                     << QByteArray("2.2250738585072014e-308");
    QTest::newRow("next after one tenth") << std::nextafter(0.1, 1.0)
                                          << QByteArray("0.10000000000000002");
    QTest::newRow("next below the top") << std::nextafter(1e6, 0.0)
                                        << QByteArray("999999.9999999999");
    QTest::newRow("whole") << 42.0 << QByteArray("42");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
}

void TestModelFile::numbersComeBackExactly()
{
    QFETCH(double, value);
    QFETCH(QByteArray, shown);
    Model model;
    QVERIFY(model.addSpecies("X", value).empty());
    const QByteArray text = model_file::text(model);
    QVERIFY2(text.contains("\"initial_value\": " + shown + ","), text.constData());
    {
        const model_file::Reading reading = model_file::parse(text, "m.json");
        QVERIFY2(reading.model, qPrintable(reading.error));
        const double read = reading.model->findSpecies("X")->getInitialValue();
        QCOMPARE(std::memcmp(&read, &value, sizeof value), 0);
    }
}

// Random bit patterns over every finite double, each through the JSON text.
void TestModelFile::manyNumbersComeBackExactly()
{
    QRandomGenerator random(20240610);
    int tried = 0;
    while (tried < 200000) {
        const quint64 bits = random.generate64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        ++tried;
        const QByteArray text =
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        const double back = QJsonDocument::fromJson(text).array().at(0).toDouble();
        if (std::memcmp(&back, &value, sizeof value) != 0)
            QFAIL(qPrintable(QString("bits %1 came back as %2 through %3")
                                 .arg(bits, 16, 16, QLatin1Char('0'))
                                 .arg(double(back))
                                 .arg(QString::fromLatin1(text))));
    }
}

void TestModelFile::typedNumbersComeBackExactly_data()
{
    // As a file or a user writes it, and the number it stands for.
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<double>("number");
    QTest::newRow("5e-3") << QByteArray("5e-3") << 0.005;
    QTest::newRow("7.5E-4") << QByteArray("7.5E-4") << 0.00075;
    QTest::newRow("1e-4") << QByteArray("1e-4") << 0.0001;
    QTest::newRow("1e-6") << QByteArray("1e-6") << 0.000001;
    QTest::newRow("0.0007") << QByteArray("0.0007") << 7e-4;
    QTest::newRow("full precision") << QByteArray("0.123456789012345") << 0.123456789012345;
    QTest::newRow("1e6") << QByteArray("1e6") << 1000000.0;
    QTest::newRow("1E+06") << QByteArray("1E+06") << 1000000.0;
}

// A constant and an initial value keep the double they were typed as, and
// survive save and open unchanged.
void TestModelFile::typedNumbersComeBackExactly()
{
    QFETCH(QByteArray, typed);
    QFETCH(double, number);
    const QByteArray species = R"([{"name": "LacI", "initial_value": )" + typed
                               + R"(}, {"name": "Gfp", "initial_value": 0}])";
    const QByteArray constants = R"({"Ka": )" + typed + R"(, "Kr": )" + typed
                                 + R"(, "na": 2, "nr": -2, "ktr": )" + typed + R"(, "ktl": 0.1, )"
                                 + R"("dmRNA": )" + typed + R"(, "dP": )" + typed + "}";
    const model_file::Reading first =
        model_file::parse(fileWith(species, synthesis(R"(["LacI"])", {}, constants)), "m.json");
    QVERIFY2(first.model, qPrintable(first.error));
    const std::vector<double> &read = first.model->findReaction("E_R1")->constants;
    for (size_t i : {0, 1, 4, 6, 7})
        QCOMPARE(read[i], number);
    QCOMPARE(first.model->findSpecies("LacI")->getInitialValue(), double(number));

    const model_file::Reading second = model_file::parse(model_file::text(*first.model), "m.json");
    QVERIFY2(second.model, qPrintable(second.error));
    QVERIFY(*second.model == *first.model);
    QCOMPARE(second.model->findReaction("E_R1")->constants, read);

    // The numbers only a file of version 2 holds: basal (at most 1), kmi,
    // km1 and the drive levels.
    const QByteArray basal = number <= 1.0 ? typed : QByteArray("0.5");
    const QByteArray constants2 =
        constants.chopped(1) + R"(, "basal": )" + basal + R"(, "kmi": )" + typed
        + R"(, "mRNA0": )" + typed + "}";
    const QByteArray bind =
        R"({"name": "Bind", "kind": "complexation", "bound": ["LacI"], "product": "Gfp", "constants": {"kp1": 1, "kdc": 0.01, "km1": )"
        + typed + "}}";
    const QByteArray reactions =
        synthesis(R"(["LacI"])", R"(, "one_step": false)", constants2).chopped(1) + ", " + bind
        + "]";
    const QByteArray systems = system2With(R"([{"species": "LacI", "low": )" + typed
                                           + R"(, "high": )" + typed
                                           + R"(, "starts_high": true}])");
    const model_file::Reading third =
        model_file::parse(file2With(species, reactions, systems), "m.json");
    QVERIFY2(third.model, qPrintable(third.error));
    const std::vector<double> &read2 = third.model->findReaction("E_R1")->constants;
    if (number <= 1.0)
        QCOMPARE(read2[8], number);
    QCOMPARE(read2[9], number);
    QCOMPARE(third.model->findReaction("E_Bind")->constants[2], number);
    const drive_schedule::Levels levels = third.model->systems().at(0).levels.at(0);
    QCOMPARE(levels.low, number);
    QCOMPARE(levels.high, number);
    const model_file::Reading fourth = model_file::parse(model_file::text(*third.model), "m.json");
    QVERIFY2(fourth.model, qPrintable(fourth.error));
    QVERIFY(*fourth.model == *third.model);
    QCOMPARE(fourth.model->systems().at(0).levels.at(0), levels);
}

void TestModelFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    QTest::newRow("syntax, with line and column")
        << QByteArray("{\n  \"format\": \"tolvane-model\",\n  \"version\": 1 x\n}")
        << "bad.json: line 3, column 17: unterminated object";
    QTest::newRow("not an object") << QByteArray("[1, 2]")
                                   << "bad.json: the file holds no JSON object in curly brackets";
    QTest::newRow("empty file") << QByteArray() << "bad.json: line 1, column 1: illegal value";
    QTest::newRow("other format tag")
        << QByteArray(R"({"format": "sbml", "version": 1, "species": [], "reactions": [], "systems": []})")
        << R"(bad.json: format: "sbml" is not the tag of a Tolvane model file ("tolvane-model"))";
    QTest::newRow("newer version")
        << QByteArray(R"({"format": "tolvane-model", "version": 4, "species": [], "reactions": [], "systems": []})")
        << "bad.json: version: the file has format version 4, newer than this program reads (3); "
           "open it with a newer Tolvane";
    QTest::newRow("version 0")
        << QByteArray(R"({"format": "tolvane-model", "version": 0, "species": [], "reactions": [], "systems": []})")
        << "bad.json: version: 0 is not a format version";
    QTest::newRow("version not whole")
        << QByteArray(R"({"format": "tolvane-model", "version": 1.5, "species": [], "reactions": [], "systems": []})")
        << "bad.json: version: 1.5 is not a format version";
    QTest::newRow("missing list")
        << QByteArray(R"({"format": "tolvane-model", "version": 1, "species": [], "reactions": []})")
        << "bad.json: systems: is missing";
    QTest::newRow("unknown top field")
        << QByteArray(R"({"format": "tolvane-model", "version": 1, "species": [], "reactions": [], "systems": [], "notes": 1})")
        << "bad.json: notes: is not a field of this part of the file";
    // The key shown escaped once, as every outside text.
    QTest::newRow("unknown field with a tab and a backslash")
        << QByteArray(R"({"format": "tolvane-model", "version": 1, "species": [], "reactions": [], "systems": [], "a\tb\\c": 1})")
        << "bad.json: a\\tb\\\\c: is not a field of this part of the file";
    QTest::newRow("missing species value") << fileWith(R"([{"name": "LacI"}])")
                                           << "bad.json: species[0].initial_value: is missing";
    QTest::newRow("value as text") << fileWith(R"([{"name": "LacI", "initial_value": "1"}])")
                                   << "bad.json: species[0].initial_value: should be a number";
    QTest::newRow("name as number") << fileWith(R"([{"name": 7, "initial_value": 1}])")
                                    << "bad.json: species[0].name: should be a text in quotes";
    QTest::newRow("species not an object") << fileWith(R"(["LacI"])")
                                           << "bad.json: species[0]: should be an object in curly brackets";
    QTest::newRow("number too large for JSON")
        << fileWith(R"([{"name": "LacI", "initial_value": 1e999}])")
        << "bad.json: line 1, column 94: illegal number";
    QTest::newRow("value above the range")
        << fileWith(R"([{"name": "LacI", "initial_value": 2e6}])")
        << "bad.json: species[0].initial_value: 2e6 is outside the range 0 to 1e6";
    QTest::newRow("negative value") << fileWith(R"([{"name": "LacI", "initial_value": -1}])")
                                    << "bad.json: species[0].initial_value: -1 is outside the range 0 to 1e6";
    QTest::newRow("binding rate above the range")
        << fileWith(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI"], "product": "Gfp", "constants": {"kp1": 2e9, "kdc": 0.01}}])")
        << "bad.json: reactions[0].constants.kp1: 2e9 is outside the range 0 to 1e9";
    QTest::newRow("threshold of 0")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI"])", {},
                                           R"({"Ka": 0, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1, "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1})"))
        << "bad.json: reactions[0]: The constant Ka cannot be 0: the design divides by it";
    QTest::newRow("name breaking the rules")
        << fileWith(R"([{"name": "../x", "initial_value": 1}])")
        << "bad.json: species[0].name: The name \"../x\" is not a VHDL identifier: it must start "
           "with a letter and hold only letters, digits and single underscores, without a "
           "final underscore, at most 64 characters";
    QTest::newRow("reserved name") << fileWith(R"([{"name": "signal", "initial_value": 1}])")
                                   << "bad.json: species[0].name: The name \"signal\" is a reserved word of VHDL-AMS";
    QTest::newRow("character outside Latin-1")
        << fileWith(R"([{"name": "Lac\u0416", "initial_value": 1}])")
        << QString::fromUtf8("bad.json: species[0].name: \"Lac\u0416\" holds a character that "
                             "cannot be in a name");
    QTest::newRow("duplicate species, other case")
        << fileWith(R"([{"name": "LacI", "initial_value": 1}, {"name": "laci", "initial_value": 2}])")
        << "bad.json: species[1].name: \"laci\" is already the name of species[0] (letter case "
           "does not count)";
    QTest::newRow("unknown kind")
        << fileWith(kTwoSpecies, R"([{"name": "R1", "kind": "decay"}])")
        << R"(bad.json: reactions[0].kind: "decay" is not a kind of reaction ("synthesis" or "complexation"))";
    QTest::newRow("unknown activator")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI", "TetR"])"))
        << "bad.json: reactions[0].activators[1]: no species is named \"TetR\"";
    QTest::newRow("activator in another case")
        << fileWith(kTwoSpecies, synthesis(R"(["laci"])"))
        << "bad.json: reactions[0].activators[0]: no species is named \"laci\"; species[0] is "
           "spelled \"LacI\"";
    QTest::newRow("activator not a name")
        << fileWith(kTwoSpecies, synthesis(R"([3])"))
        << "bad.json: reactions[0].activators[0]: should be a species name in quotes";
    QTest::newRow("bound species in a synthesis")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI"])", R"(, "bound": ["Gfp"])"))
        << "bad.json: reactions[0].bound: is not a field of this part of the file";
    QTest::newRow("unknown bound species")
        << fileWith(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI", "Cro"], "product": "Gfp", "constants": {"kp1": 1, "kdc": 0.01}}])")
        << "bad.json: reactions[0].bound[1]: no species is named \"Cro\"";
    QTest::newRow("unknown product")
        << fileWith(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI", "Gfp"], "product": "GfpLacI", "constants": {"kp1": 1, "kdc": 0.01}}])")
        << "bad.json: reactions[0].product: no species is named \"GfpLacI\"";
    QTest::newRow("duplicate reaction")
        << fileWith(kTwoSpecies,
                    synthesis(R"(["LacI"])").chopped(1) + ", "
                        + synthesis(R"(["LacI"])").mid(1).replace(R"("name": "R1")",
                                                                  R"("name": "r1")"))
        << "bad.json: reactions[1].name: \"r1\" is already the name of reactions[0] (letter case "
           "does not count)";
    QTest::newRow("missing constant")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI"])", {}, R"({"Ka": 0.2})"))
        << "bad.json: reactions[0].constants.Kr: is missing";
    QTest::newRow("unknown constant")
        << fileWith(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI", "Gfp"], "product": "Gfp", "constants": {"kp1": 1, "kdc": 0.01, "Ka": 1}}])")
        << "bad.json: reactions[0].constants.Ka: is not a constant of a complexation in a file "
           "of version 1 (kp1, kdc)";
    QTest::newRow("constant outside its range")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI"])", {},
                                           R"({"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": 2, "ktr": 0.1, "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1})"))
        << "bad.json: reactions[0].constants.nr: 2 is outside the range -20 to 0";
    QTest::newRow("system with unknown reaction")
        << fileWith(kTwoSpecies, kOneSynthesis,
                    R"([{"name": "S", "reactions": ["R1", "R9"], "driven": [], "simulation_time": 1000, "step_time": 0.1}])")
        << "bad.json: systems[0].reactions[1]: no reaction is named \"R9\"";
    QTest::newRow("system driving unknown species")
        << fileWith(kTwoSpecies, kOneSynthesis,
                    R"([{"name": "S", "reactions": ["R1"], "driven": ["AraC"], "simulation_time": 1000, "step_time": 0.1}])")
        << "bad.json: systems[0].driven[0]: no species is named \"AraC\"";
    QTest::newRow("step time below range")
        << fileWith(kTwoSpecies, kOneSynthesis, systemWith(R"("simulation_time": 1000, "step_time": 0.01)"))
        << "bad.json: systems[0].step_time: 0.01 is outside the range 0.1 to 1e7";
    QTest::newRow("simulation time missing")
        << fileWith(kTwoSpecies, kOneSynthesis, systemWith(R"("step_time": 0.1)"))
        << "bad.json: systems[0].simulation_time: is missing";
    QTest::newRow("duplicate system")
        << fileWith(kTwoSpecies, kOneSynthesis,
                    R"([{"name": "S", "reactions": ["R1"], "driven": [], "simulation_time": 1000, "step_time": 0.1},
                        {"name": "s", "reactions": ["R1"], "driven": [], "simulation_time": 1000, "step_time": 0.1}])")
        << "bad.json: systems[1].name: \"s\" is already the name of systems[0] (letter case does "
           "not count)";

    // What came with version 2 is refused in a file of version 1.
    QTest::newRow("version 1: basal")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI"])", {}, kSynthConstants.chopped(1) + R"(, "basal": 0.01})"))
        << "bad.json: reactions[0].constants.basal: is not a constant of a synthesis in a file "
           "of version 1 (Ka, Kr, na, nr, ktr, ktl, dmRNA, dP)";
    QTest::newRow("version 1: km1")
        << fileWith(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI"], "product": "Gfp", "constants": {"kp1": 1, "kdc": 0.01, "km1": 0}}])")
        << "bad.json: reactions[0].constants.km1: is not a constant of a complexation in a file "
           "of version 1 (kp1, kdc)";
    QTest::newRow("version 1: one_step")
        << fileWith(kTwoSpecies, synthesis(R"(["LacI"])", R"(, "one_step": false)"))
        << "bad.json: reactions[0].one_step: is not a field of this part of the file";
    QTest::newRow("version 1: driven as objects")
        << fileWith(kTwoSpecies, kOneSynthesis,
                    system2With(R"([{"species": "LacI", "low": 0, "high": 1, "starts_high": false}])"))
        << "bad.json: systems[0].driven[0]: should be a species name in quotes";

    // Version 2.
    const QByteArray drive_lac = R"({"species": "LacI", "low": 0, "high": 1, "starts_high": false})";
    QTest::newRow("version 2: one_step missing")
        << file2With(kTwoSpecies, synthesis(R"(["LacI"])", {}, kSynth2Constants))
        << "bad.json: reactions[0].one_step: is missing";
    QTest::newRow("version 2: one_step not a bool")
        << file2With(kTwoSpecies, synthesis2("1"))
        << "bad.json: reactions[0].one_step: should be true or false";
    QTest::newRow("version 2: one_step of a complexation")
        << file2With(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI"], "product": "Gfp", "one_step": false, "constants": {"kp1": 1, "kdc": 0.01, "km1": 0}}])")
        << "bad.json: reactions[0].one_step: is not a field of this part of the file";
    QTest::newRow("version 2: ktl missing")
        << file2With(kTwoSpecies, synthesis2("false", QByteArray(kSynth2Constants).replace(R"("ktl": 0.1, )", "")))
        << "bad.json: reactions[0].constants.ktl: is missing";
    QTest::newRow("version 2: basal above 1")
        << file2With(kTwoSpecies, synthesis2("false", QByteArray(kSynth2Constants).replace(R"("basal": 0.01)", R"("basal": 1.5)")))
        << "bad.json: reactions[0].constants.basal: 1.5 is outside the range 0 to 1";
    QTest::newRow("version 2: basal negative")
        << file2With(kTwoSpecies, synthesis2("false", QByteArray(kSynth2Constants).replace(R"("basal": 0.01)", R"("basal": -0.5)")))
        << "bad.json: reactions[0].constants.basal: -0.5 is outside the range 0 to 1";
    QTest::newRow("version 2: km1 negative")
        << file2With(kTwoSpecies, R"([{"name": "Bind", "kind": "complexation", "bound": ["LacI"], "product": "Gfp", "constants": {"kp1": 1, "kdc": 0.01, "km1": -1}}])")
        << "bad.json: reactions[0].constants.km1: -1 is outside the range 0 to 1e6";
    QTest::newRow("version 2: one-step synthesis giving ktl")
        << file2With(kTwoSpecies, synthesis2("true", kOneStepConstants.chopped(1) + R"(, "ktl": 0.1})"))
        << "bad.json: reactions[0].constants.ktl: is not a constant of a one-step synthesis "
           "(Ka, Kr, na, nr, ktr, dP, basal)";
    QTest::newRow("version 2: one-step synthesis with a microRNA")
        << file2With(kTwoSpecies, QByteArray(synthesis2("true", kOneStepConstants)).replace(R"("microRNAs": [])", R"("microRNAs": ["Gfp"])"))
        << "bad.json: reactions[0]: A one-step synthesis has no messenger RNA for a microRNA to "
           "act on: choose the step through a messenger RNA, or take the microRNAs out";
    QTest::newRow("version 2: driven as names")
        << file2With(kTwoSpecies, kOneSynthesis2, system2With("[" + drive_lac + R"(, "Gfp"])"))
        << "bad.json: systems[0].driven[1]: should be an object in curly brackets";
    QTest::newRow("version 2: driven species missing high")
        << file2With(kTwoSpecies, kOneSynthesis2,
                     system2With("[" + drive_lac + R"(, {"species": "Gfp", "low": 0, "starts_high": false}])"))
        << "bad.json: systems[0].driven[1].high: is missing";
    QTest::newRow("version 2: starts_high not a bool")
        << file2With(kTwoSpecies, kOneSynthesis2,
                     system2With(R"([{"species": "LacI", "low": 0, "high": 1, "starts_high": "no"}])"))
        << "bad.json: systems[0].driven[0].starts_high: should be true or false";
    QTest::newRow("version 2: unknown field of a driven species")
        << file2With(kTwoSpecies, kOneSynthesis2,
                     system2With(R"([{"species": "LacI", "low": 0, "high": 1, "starts_high": false, "phase": 2}])"))
        << "bad.json: systems[0].driven[0].phase: is not a field of this part of the file";
    QTest::newRow("version 2: high level above range")
        << file2With(kTwoSpecies, kOneSynthesis2,
                     system2With("[" + drive_lac + R"(, {"species": "Gfp", "low": 0, "high": 2e6, "starts_high": false}])"))
        << "bad.json: systems[0].driven[1].high: 2e6 is outside the range 0 to 1e6";
    QTest::newRow("version 2: low level negative")
        << file2With(kTwoSpecies, kOneSynthesis2,
                     system2With(R"([{"species": "LacI", "low": -1, "high": 1, "starts_high": false}])"))
        << "bad.json: systems[0].driven[0].low: -1 is outside the range 0 to 1e6";
    QTest::newRow("version 2: unknown driven species")
        << file2With(kTwoSpecies, kOneSynthesis2,
                     system2With(R"([{"species": "AraC", "low": 0, "high": 1, "starts_high": false}])"))
        << "bad.json: systems[0].driven[0].species: no species is named \"AraC\"";
}

void TestModelFile::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const model_file::Reading reading = model_file::parse(content, "bad.json");
    QCOMPARE(reading.error, error);
    QVERIFY(!reading.model);
}

void TestModelFile::unreadableFile()
{
    ScratchDir scratch(ScratchDir::NoOutputTree);
    const model_file::Reading reading = model_file::read("absent.json");
    QVERIFY(!reading.model);
    QCOMPARE(reading.error, QString("absent.json: cannot be read: No such file or directory"));
}

void TestModelFile::saveIntoMissingFolder()
{
    ScratchDir scratch(ScratchDir::NoOutputTree);
    const QString error = model_file::save(exampleModel(), "nowhere/m.json");
    QVERIFY2(error.startsWith("nowhere/m.json: cannot be written: "), qPrintable(error));
    QVERIFY(!QFile::exists("nowhere"));
}

// A file-size limit makes the writing fail half-way, even for root.
void TestModelFile::failedSaveKeepsOldFile()
{
    ScratchDir scratch(ScratchDir::NoOutputTree);
    const QByteArray old_content = "old content";
    ScratchDir::writeFile("m.json", old_content);

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = model_file::save(exampleModel(), "m.json");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    QCOMPARE(error, QString("m.json: cannot be written: File too large"));
    QCOMPARE(ScratchDir::readFile("m.json"), old_content);
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{"m.json"});
}

QTEST_GUILESS_MAIN(TestModelFile)
#include "tst_model_file.moc"
