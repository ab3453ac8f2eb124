#include "io/float_text.h"
#include "io/model_file.h"
#include "model/reaction.h"
#include "support/scratch_dir.h"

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

// Two syntheses (one with two microRNAs, constants off their defaults), a
// complexation and two systems.
Model exampleModel()
{
    Model model;
    for (const auto &[name, value] : std::vector<std::pair<string, float>>{
             {"LacI", 1.0f}, {"TetR", 0.1f}, {"Gfp", 0.0f}, {"Cro", 2.5f},
             {"GfpCro", 0.0f}, {"Mir1", 0.3f}, {"Mir2", 99.99f}})
        require(model.addSpecies(name, value));
    ReactionRequest make_gfp{"MakeGfp", SynthesisType, {"LacI"}, {"TetR"}, {"Mir1", "Mir2"},
                             "Gfp", {0.25, 0.03, 1.5, -3, 0.2, 0.15, 0.05, 0.01}};
    ReactionRequest make_cro{"MakeCro", SynthesisType, {"TetR", "LacI"}, {"Gfp"}, {}, "Cro", {}};
    ReactionRequest bind{"Bind", ComplexationType, {"Gfp", "Cro"}, {}, {}, "GfpCro", {}};
    for (const ReactionRequest &request : {make_gfp, make_cro, bind})
        require(model.addReaction(request));
    model.rememberSystem({"Sensor", {"MakeGfp", "Bind"}, {"LacI"}, 1000.0, 0.1});
    model.rememberSystem({"Toggle", {"MakeGfp", "MakeCro"}, {"LacI", "TetR"}, 250.0, 0.25});
    return model;
}

// A file of the current format with these species, reactions and systems.
QByteArray fileWith(const QByteArray &species, const QByteArray &reactions = "[]",
                    const QByteArray &systems = "[]")
{
    return R"({"format": "tolvane-model", "version": 1, "species": )" + species
           + R"(, "reactions": )" + reactions + R"(, "systems": )" + systems + "}";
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
    void floatsComeBackExactly_data();
    void floatsComeBackExactly();
    void manyFloatsComeBackExactly();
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
    QVERIFY(first.contains(R"("Mir2")"));
    QVERIFY(!QFile::exists("first.json~") && QDir().entryList(QDir::Files).size() == 2);
}

// Read back, the model answers with the values written into it above.
void TestModelFile::openedModelHoldsWhatWasSaved()
{
    const model_file::Reading reading =
        model_file::parse(model_file::text(exampleModel()), "m.json");
    QVERIFY2(reading.model, qPrintable(reading.error));
    const Model &model = *reading.model;

    QCOMPARE(model.speciesStore().size(), size_t(7));
    QCOMPARE(model.findSpecies("TetR")->getInitialValue(), 0.1f);
    QCOMPARE(model.findSpecies("Mir2")->getInitialValue(), 99.99f);

    const Reaction *make_gfp = model.findReaction("E_MakeGfp");
    QVERIFY(make_gfp);
    QCOMPARE(make_gfp->type, SynthesisType);
    QCOMPARE(make_gfp->inputs.at(0).getName(), string("LacI"));
    QCOMPARE(make_gfp->repressors.at(0).getName(), string("TetR"));
    QCOMPARE(make_gfp->microRNA.size(), size_t(2));
    QCOMPARE(make_gfp->microRNA.at(1).getName(), string("Mir2"));
    QCOMPARE(make_gfp->product.getName(), string("Gfp"));
    // The constants keep the decimals the file holds.
    const std::vector<double> constants = make_gfp->constants;
    QCOMPARE(constants.size(), size_t(8));
    QCOMPARE(constants[0], 0.25);
    QCOMPARE(constants[3], -3.0);
    QCOMPARE(constants[7], 0.01);

    const Reaction *bind = model.findReaction("E_Bind");
    QCOMPARE(bind->type, ComplexationType);
    QCOMPARE(bind->inputs.size(), size_t(2));
    QCOMPARE(bind->inputs.at(1).getName(), string("Cro"));
    QCOMPARE(bind->constants, (std::vector<double>{1.0, 0.01}));

    QCOMPARE(model.systems().size(), size_t(2));
    const SystemRequest &toggle = model.systems().at(1);
    QCOMPARE(toggle.name, string("Toggle"));
    QCOMPARE(toggle.reactions, (std::vector<string>{"MakeGfp", "MakeCro"}));
    QCOMPARE(toggle.driven, (std::vector<string>{"LacI", "TetR"}));
    QCOMPARE(toggle.simulation_time, 250.0);
    QCOMPARE(toggle.step_time, 0.25);
}

void TestModelFile::floatsComeBackExactly_data()
{
    QTest::addColumn<float>("value");
    // What the file shows for it: the float's shortest decimal text.
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("one tenth") << 0.1f << QByteArray("0.1");
    QTest::newRow("top of the range") << 99.99f << QByteArray("99.99");
    QTest::newRow("one third") << 1.0f / 3.0f << QByteArray("0.33333334");
    QTest::newRow("smallest subnormal") << std::nextafter(0.0f, 1.0f) << QByteArray("1e-45");
    QTest::newRow("smallest normal") << 1.17549435e-38f << QByteArray("1.1754944e-38");
    QTest::newRow("next after one tenth") << std::nextafter(0.1f, 1.0f)
                                          << QByteArray("0.10000001");
    QTest::newRow("whole") << 42.0f << QByteArray("42");
    QTest::newRow("zero") << 0.0f << QByteArray("0");
}

void TestModelFile::floatsComeBackExactly()
{
    QFETCH(float, value);
    QFETCH(QByteArray, shown);
    Model model;
    QVERIFY(model.addSpecies("X", value).empty());
    const QByteArray text = model_file::text(model);
    QVERIFY2(text.contains("\"initial_value\": " + shown + ","), text.constData());
    // The range check refuses what the dialog cannot hold; the conversion
    // itself is checked on the number alone.
    const float back = float_text::fromJsonNumber(float_text::toJsonNumber(value));
    QCOMPARE(std::memcmp(&back, &value, sizeof value), 0);
    if (value <= 1e6f) {
        const model_file::Reading reading = model_file::parse(text, "m.json");
        QVERIFY2(reading.model, qPrintable(reading.error));
        const float read = reading.model->findSpecies("X")->getInitialValue();
        QCOMPARE(std::memcmp(&read, &value, sizeof value), 0);
    }
}

// Random bit patterns over every finite float, each through the JSON text.
void TestModelFile::manyFloatsComeBackExactly()
{
    QRandomGenerator random(20240610);
    int tried = 0;
    while (tried < 200000) {
        const quint32 bits = random.generate();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        ++tried;
        const QByteArray text = QJsonDocument(QJsonArray{float_text::toJsonNumber(value)})
                                    .toJson(QJsonDocument::Compact);
        const double number = QJsonDocument::fromJson(text).array().at(0).toDouble();
        const float back = float_text::fromJsonNumber(number);
        if (std::memcmp(&back, &value, sizeof value) != 0)
            QFAIL(qPrintable(QString("bits %1 came back as %2 through %3")
                                 .arg(bits, 8, 16, QLatin1Char('0'))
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

// A constant keeps the double it was typed as; an initial value keeps the
// float nearest to it. Both survive save and open unchanged.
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
    QCOMPARE(first.model->findSpecies("LacI")->getInitialValue(), float(number));

    const model_file::Reading second = model_file::parse(model_file::text(*first.model), "m.json");
    QVERIFY2(second.model, qPrintable(second.error));
    QVERIFY(*second.model == *first.model);
    QCOMPARE(second.model->findReaction("E_R1")->constants, read);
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
        << QByteArray(R"({"format": "tolvane-model", "version": 2, "species": [], "reactions": [], "systems": []})")
        << "bad.json: version: the file has format version 2, newer than this program reads (1); "
           "open it with a newer Tolvane";
    QTest::newRow("version not whole")
        << QByteArray(R"({"format": "tolvane-model", "version": 1.5, "species": [], "reactions": [], "systems": []})")
        << "bad.json: version: 1.5 is not a format version";
    QTest::newRow("missing list")
        << QByteArray(R"({"format": "tolvane-model", "version": 1, "species": [], "reactions": []})")
        << "bad.json: systems: is missing";
    QTest::newRow("unknown top field")
        << QByteArray(R"({"format": "tolvane-model", "version": 1, "species": [], "reactions": [], "systems": [], "notes": 1})")
        << "bad.json: notes: is not a field of this part of the file";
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
        << "bad.json: reactions[0].constants.Ka: is not a constant of a complexation (kp1, kdc)";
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
        << "bad.json: systems[0].step_time: 0.01 is outside the range 0.1 to 10000";
    QTest::newRow("simulation time missing")
        << fileWith(kTwoSpecies, kOneSynthesis, systemWith(R"("step_time": 0.1)"))
        << "bad.json: systems[0].simulation_time: is missing";
    QTest::newRow("duplicate system")
        << fileWith(kTwoSpecies, kOneSynthesis,
                    R"([{"name": "S", "reactions": ["R1"], "driven": [], "simulation_time": 1000, "step_time": 0.1},
                        {"name": "s", "reactions": ["R1"], "driven": [], "simulation_time": 1000, "step_time": 0.1}])")
        << "bad.json: systems[1].name: \"s\" is already the name of systems[0] (letter case does "
           "not count)";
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
