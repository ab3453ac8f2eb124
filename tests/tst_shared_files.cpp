// Systems that share reactions in one output folder: whatever is created
// after a system, from the same model changed or from another model file,
// every file that system's list names keeps its bytes, and the VHDL-AMS
// legality check (ghdl) passes on every system's command file.

#include "app/manager.h"
#include "generate/system_creation.h"
#include "model/model.h"
#include "support/dialog_requests.h"
#include "support/fake_window.h"
#include "support/scratch_dir.h"
#include "support/stderr_capture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

using Names = QStringList;
using Contents = QMap<QString, QByteArray>;

const char *const kOut = "generated_files";
const char *const kOtherPatterns = "other_patterns";

void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

// The files the list of `system` names, the list among them, with their bytes.
Contents listedContents(const QString &system)
{
    const QString list = system + ".files";
    Contents contents;
    contents.insert(list, ScratchDir::readFile(QString(kOut) + "/" + list));
    const QList<QByteArray> lines = contents.value(list).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            contents.insert(lines[i], ScratchDir::readFile(QString(kOut) + "/" + lines[i]));
    return contents;
}

// The sources the command file of `system` compiles.
Names compiledSources(const QString &system)
{
    Names sources;
    for (const QByteArray &line : ScratchDir::readFile(QString(kOut) + "/" + system + ".pat")
                                      .split('\n'))
        if (line.contains("SOURCE="))
            sources << QString(line.mid(line.indexOf("SOURCE=") + 7));
    return sources;
}

bool legalityCheckAvailable()
{
    return !QStandardPaths::findExecutable("ghdl").isEmpty()
           && !QStandardPaths::findExecutable("python3").isEmpty();
}

// What the legality check says of the system's files; empty when they pass.
QString legalityProblem(const QString &system)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("python3", {TOLVANE_LEGALITY_CHECK, "--system", kOut,
                            QString(kOut) + "/" + system + ".pat"});
    if (!check.waitForFinished(120000))
        return "the check did not finish";
    return check.exitCode() == 0 ? QString() : QString::fromLocal8Bit(check.readAll());
}

// The shipped patterns, each with one more comment line: every file a
// creation fills from them differs from the shipped patterns' one.
void writeOtherPatterns()
{
    const QDir shipped(TOLVANE_PATTERN_DIR);
    QVERIFY(QDir().mkpath(kOtherPatterns));
    for (const QString &name : shipped.entryList(QDir::Files)) {
        QFile from(shipped.filePath(name));
        QVERIFY(from.open(QIODevice::ReadOnly));
        QByteArray text = from.readAll();
        if (name != "reserved_identifiers.txt")
            text += "\n-- from the other patterns\n";
        ScratchDir::writeFile(QString(kOtherPatterns) + "/" + name, text);
    }
}

// LacI, made under the repression of TetR, and the species around it. With
// `activated`, the same reaction has also gained the activator AraC.
Model lacModel(bool activated)
{
    Model model;
    for (const char *name : {"LacI", "TetR", "AraC"})
        require(model.addSpecies(name, 1.0f));
    require(model.addReaction({"MakeLacI", SynthesisType,
                               activated ? std::vector<string>{"AraC"} : std::vector<string>{},
                               {"TetR"}, {}, "LacI", {}}));
    return model;
}

SystemRequest lacSystem(const string &name)
{
    return {name, {"MakeLacI"}, {"TetR"}, 1000.0, 0.1};
}

CreationResult create(Model &model, const SystemRequest &request,
                      const string &patterns = "pattern_files")
{
    const CreationResult result = createSystem(model, request, {kOut, patterns});
    if (result.written)
        require(model.rememberSystem(request));
    return result;
}

enum class Change { RenamedSpecies, GainedActivator, OtherPatterns };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestSharedFiles : public QObject
{
    Q_OBJECT

private slots:
    void changedSharedReactionLeavesEarlierSystemWhole_data();
    void changedSharedReactionLeavesEarlierSystemWhole();
    void systemsShareAgainOnceTheyAgree();
    void filesOfAnUnknownListStay_data();
    void filesOfAnUnknownListStay();
    void fileOfAnotherModelsSystemRefused();
    void ownNameTooLongRefused();
    void randomSequencesKeepEverySystemWhole();
};

void TestSharedFiles::changedSharedReactionLeavesEarlierSystemWhole_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("later");
    // The later system's sources that differ from the earlier system's text
    // under the same name, by hand: those it compiles from files of its own.
    QTest::addColumn<Names>("own");

    // The repressilator; TetR renamed; then the repressilator with IPTG
    // binding LacI. The genes of TetR2 and the one it represses change;
    // TetR2's own components are new names.
    QTest::newRow("a species renamed in the window")
        << Change::RenamedSpecies << "RepIPTG"
        << Names{"Reactions/MakeTetR.RepIPTG.vhd", "Reactions/MakeCI.RepIPTG.vhd"};
    QTest::newRow("the reaction gained an activator in another model file")
        << Change::GainedActivator << "S2" << Names{"Reactions/MakeLacI.S2.vhd"};
    QTest::newRow("the same model from other patterns")
        << Change::OtherPatterns << "S2"
        << Names{"Reactions/MakeLacI.S2.vhd", "ResandCap/TetR_resistor.S2.vhd",
                 "ResandCap/LacI_resistor.S2.vhd", "ResandCap/LacI_capacitor.S2.vhd",
                 "ResandCap/LacI_arnm_resistor.S2.vhd", "ResandCap/LacI_arnm_capacitor.S2.vhd"};
}

void TestSharedFiles::changedSharedReactionLeavesEarlierSystemWhole()
{
    QFETCH(Change, change);
    QFETCH(QString, later);
    QFETCH(Names, own);
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    StderrCapture errors;
    QString earlier;
    Contents before;
    switch (change) {
    case Change::RenamedSpecies: {
        // Through the window's own road: its contract and the Manager.
        FakeWindow window;
        Manager manager(window.contract());
        for (const char *species : {"LacI", "TetR", "CI", "IPTG", "LacI_IPTG"})
            emit window.contract().addSpeciesRequestFromUi(species, 1.0f);
        emit window.contract().addReactionRequestFromUi(
            reactionRequest("MakeLacI", SynthesisType, {}, "LacI", {"CI"}));
        emit window.contract().addReactionRequestFromUi(
            reactionRequest("MakeTetR", SynthesisType, {}, "TetR", {"LacI"}));
        emit window.contract().addReactionRequestFromUi(
            reactionRequest("MakeCI", SynthesisType, {}, "CI", {"TetR"}));
        emit window.contract().addReactionRequestFromUi(
            reactionRequest("Induce", ComplexationType, {"LacI", "IPTG"}, "LacI_IPTG"));
        QVERIFY(window.last().result);
        earlier = "Repressilator";
        emit window.contract().createSystemRequestFromUi(systemRequest(
            earlier, {"MakeLacI", "MakeTetR", "MakeCI"}, {}, {0.1, 1000}));
        QVERIFY(window.last().result);
        before = listedContents(earlier);
        emit window.contract().renameRequestFromUi(Part::Species, "TetR", "TetR2");
        QVERIFY(window.last().result);
        emit window.contract().createSystemRequestFromUi(systemRequest(
            later, {"MakeLacI", "MakeTetR", "MakeCI", "Induce"}, {"IPTG"}, {0.1, 1000}));
        QVERIFY2(window.last().result, errors.text().c_str());
        break;
    }
    case Change::GainedActivator:
    case Change::OtherPatterns: {
        earlier = "S1";
        Model first = lacModel(false);
        QVERIFY(create(first, lacSystem("S1")).written);
        before = listedContents(earlier);
        // Another model file, which knows nothing of S1.
        Model second = lacModel(change == Change::GainedActivator);
        if (change == Change::OtherPatterns)
            writeOtherPatterns();
        const CreationResult result =
            create(second, lacSystem("S2"),
                   change == Change::OtherPatterns ? kOtherPatterns : "pattern_files");
        QVERIFY2(result.written, errors.text().c_str());
        break;
    }
    }

    QCOMPARE(listedContents(earlier), before);
    Names own_compiled;
    for (const QString &source : compiledSources(later))
        if (source.endsWith("." + later + ".vhd"))
            own_compiled << source;
    own_compiled.sort();
    own.sort();
    QCOMPARE(own_compiled, own);
    // Every file it compiles is on its list.
    const Contents later_files = listedContents(later);
    for (const QString &source : compiledSources(later))
        QVERIFY2(later_files.contains(source), qPrintable(source));
    QCOMPARE(QString::fromStdString(errors.text()), QString());
    if (!legalityCheckAvailable())
        QSKIP("the legality check needs ghdl and python3");
    for (const QString &system : {earlier, later}) {
        const QString problem = legalityProblem(system);
        QVERIFY2(problem.isEmpty(), qPrintable(system + ": " + problem));
    }
}

// S2 has its own MakeLacI beside S1's. Once S1 is created again with S2's
// text, S2's next creation shares the file again and its own one goes.
void TestSharedFiles::systemsShareAgainOnceTheyAgree()
{
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    StderrCapture errors;
    Model first = lacModel(false);
    Model second = lacModel(true);
    QVERIFY(create(first, lacSystem("S1")).written);
    QVERIFY(create(second, lacSystem("S2")).written);
    QVERIFY(QFile::exists("generated_files/Reactions/MakeLacI.S2.vhd"));
    const Contents s2 = listedContents("S2");

    Model agreeing = lacModel(true);
    QVERIFY(create(agreeing, lacSystem("S1")).written);
    QCOMPARE(listedContents("S2"), s2);
    const CreationResult again = create(second, lacSystem("S2"));

    QVERIFY(again.written);
    QCOMPARE(again.removed, std::vector<string>{"Reactions/MakeLacI.S2.vhd"});
    QVERIFY(!QFile::exists("generated_files/Reactions/MakeLacI.S2.vhd"));
    QVERIFY(compiledSources("S2").contains("Reactions/MakeLacI.vhd"));
    QVERIFY(compiledSources("S1").contains("Reactions/MakeLacI.vhd"));
    QCOMPARE(QString::fromStdString(errors.text()), QString());
    if (!legalityCheckAvailable())
        QSKIP("the legality check needs ghdl and python3");
    for (const QString system : {"S1", "S2"}) {
        const QString problem = legalityProblem(system);
        QVERIFY2(problem.isEmpty(), qPrintable(system + ": " + problem));
    }
}

void TestSharedFiles::filesOfAnUnknownListStay_data()
{
    QTest::addColumn<QByteArray>("list"); // what becomes of T's list; empty: it goes
    QTest::addColumn<bool>("remembered"); // the later model remembers T

    // Created before creations kept lists, or its list lost.
    QTest::newRow("a remembered system without a list") << QByteArray() << true;
    QTest::newRow("a list that is no list") << QByteArray("Reactions/MakeLacI.vhd\n") << false;
    QTest::newRow("a list naming a file outside")
        << QByteArray("tolvane system files 1\n../MakeLacI.vhd\n") << false;
}

// T's files are not known: no shared file whose text S2 would change is
// rewritten, nor is any removed.
void TestSharedFiles::filesOfAnUnknownListStay()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, remembered);
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    StderrCapture errors;
    Model first = lacModel(false);
    QVERIFY(create(first, lacSystem("T")).written);
    Contents t_files = listedContents("T");
    t_files.remove("T.files");
    if (list.isEmpty())
        QVERIFY(QFile::remove("generated_files/T.files"));
    else
        ScratchDir::writeFile("generated_files/T.files", list);

    Model second = lacModel(true);
    if (remembered)
        require(second.rememberSystem(lacSystem("T")));
    QVERIFY(create(second, lacSystem("S2")).written);

    for (auto it = t_files.cbegin(); it != t_files.cend(); ++it)
        QVERIFY2(ScratchDir::readFile("generated_files/" + it.key()) == it.value(),
                 qPrintable(it.key()));
    QVERIFY(compiledSources("S2").contains("Reactions/MakeLacI.S2.vhd"));
    // The components, of the same text, are shared still.
    QVERIFY(compiledSources("S2").contains("ResandCap/LacI_capacitor.vhd"));
    if (!legalityCheckAvailable())
        QSKIP("the legality check needs ghdl and python3");
    const QString problem = legalityProblem("S2");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A system of another model file whose test bench is this system's package
// cannot have a file of its own: refused, naming the system, nothing written.
void TestSharedFiles::fileOfAnotherModelsSystemRefused()
{
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    StderrCapture errors;
    Model first = lacModel(false);
    QVERIFY(create(first, lacSystem("T")).written);
    Contents before;
    for (const QString &file : ScratchDir::filesUnder(kOut))
        before.insert(file, ScratchDir::readFile(QString(kOut) + "/" + file));

    Model second = lacModel(false);
    const CreationResult result = create(second, lacSystem("T_pkg"));

    QVERIFY(!result.written);
    QCOMPARE(result.reasons,
             std::vector<string>{"Files collide with system \"T\" in this folder: "
                                 "\"T_pkg.vhd\" is a file of its design, which system T_pkg "
                                 "would change"});
    Contents after;
    for (const QString &file : ScratchDir::filesUnder(kOut))
        after.insert(file, ScratchDir::readFile(QString(kOut) + "/" + file));
    QCOMPARE(after, before);
}

// The longest names, and a microRNA resistor that S's other patterns change:
// its own name would pass the 255 bytes a file name takes. Refused, saying
// so; nothing is written.
void TestSharedFiles::ownNameTooLongRefused()
{
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    writeOtherPatterns();
    StderrCapture errors;
    const string r(64, 'R'), p(64, 'P'), m(64, 'M'), s(64, 'S');
    Model model;
    require(model.addSpecies(p, 1.0f));
    require(model.addSpecies(m, 1.0f));
    require(model.addReaction({r, SynthesisType, {}, {}, {m}, p, {}}));
    const SystemRequest first{"T", {r}, {}, 1000.0, 0.1};
    QVERIFY(create(model, first).written);
    Contents before;
    for (const QString &file : ScratchDir::filesUnder(kOut))
        before.insert(file, ScratchDir::readFile(QString(kOut) + "/" + file));

    const CreationResult result = create(model, {s, {r}, {}, 1000.0, 0.1}, kOtherPatterns);

    QVERIFY(!result.written);
    const string own = "resvar_" + r + "_" + p + "_ARNm_" + m + "." + s + ".vhd";
    QCOMPARE(own.size(), size_t(275));
    QCOMPARE(result.reasons,
             std::vector<string>{"File names longer than 255 bytes: \"" + own + "\""});
    Contents after;
    for (const QString &file : ScratchDir::filesUnder(kOut))
        after.insert(file, ScratchDir::readFile(QString(kOut) + "/" + file));
    QCOMPARE(after, before);
}

// Random sequences of creations into one folder: systems of three names,
// each time from a model of its own in which four reactions have any kind,
// any inputs among eight species and any product, from either pattern
// folder. After each creation every earlier system's listed files keep
// their bytes and the folder holds only listed files; at the end each
// system passes the legality check.
void TestSharedFiles::randomSequencesKeepEverySystemWhole()
{
    const int kSequences = 4;
    const int kSteps = 10;
    const Names species{"LacI", "TetR", "AraC", "LuxR", "CI", "Gfp", "Rfp", "Yfp"};
    const Names names{"Sa", "Sb", "Sc"};
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int created = 0, refused = 0, own_files = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        ScratchDir scratch;
        ScratchDir::copyShippedPatterns();
        writeOtherPatterns();
        StderrCapture errors;
        QMap<QString, Contents> systems;
        for (int step = 0; step < kSteps; ++step) {
            const QString context = QString("seed %1, sequence %2, step %3")
                                        .arg(seed).arg(sequence).arg(step);
            Model model;
            for (const QString &s : species)
                require(model.addSpecies(narrow(s), 1.0f));
            SystemRequest request{narrow(names[int(random.bounded(quint32(names.size())))]),
                                  {}, {}, 1000.0, 0.1};
            Names shuffled = species;
            for (int r = 0; r < 4; ++r) {
                for (qsizetype i = shuffled.size() - 1; i > 0; --i)
                    shuffled.swapItemsAt(i, qsizetype(random.bounded(quint32(i + 1))));
                ReactionRequest reaction;
                reaction.name = "R" + std::to_string(r);
                reaction.product = narrow(shuffled[0]);
                reaction.type = random.bounded(2) == 0 ? SynthesisType : ComplexationType;
                if (reaction.type == ComplexationType) {
                    reaction.inputs = narrowAll(shuffled.mid(1, 2 + random.bounded(2)));
                } else {
                    const int activators = int(random.bounded(3));
                    reaction.inputs = narrowAll(shuffled.mid(1, activators));
                    reaction.repressors =
                        narrowAll(shuffled.mid(1 + activators, random.bounded(3)));
                }
                if (model.addReaction(reaction).empty() && random.bounded(4) != 0)
                    request.reactions.push_back(reaction.name);
            }
            if (request.reactions.empty())
                continue;
            const bool other_patterns = random.bounded(2) == 0;
            Contents tree_before;
            for (const QString &file : ScratchDir::filesUnder(kOut))
                tree_before.insert(file, ScratchDir::readFile(QString(kOut) + "/" + file));
            const CreationResult result = createSystem(
                model, request, {kOut, other_patterns ? kOtherPatterns : "pattern_files"});
            const QString name = QString::fromStdString(request.name);
            if (!result.written) {
                // A request the model's checks refuse changes nothing.
                Contents tree_after;
                for (const QString &file : ScratchDir::filesUnder(kOut))
                    tree_after.insert(file, ScratchDir::readFile(QString(kOut) + "/" + file));
                QVERIFY2(tree_after == tree_before, qPrintable(context));
                ++refused;
                continue;
            }
            ++created;
            for (const QString &source : compiledSources(name))
                own_files += source.endsWith("." + name + ".vhd") ? 1 : 0;
            systems.insert(name, listedContents(name));
            Names listed;
            for (auto it = systems.cbegin(); it != systems.cend(); ++it) {
                QVERIFY2(listedContents(it.key()) == it.value(),
                         qPrintable(context + ": the files of " + it.key() + " changed"));
                listed << it.value().keys();
            }
            for (const QString &file : ScratchDir::filesUnder(kOut))
                QVERIFY2(listed.contains(file), qPrintable(context + ": " + file + " unlisted"));
        }
        if (!legalityCheckAvailable())
            QSKIP("the legality check needs ghdl and python3");
        for (const QString &system : systems.keys()) {
            const QString problem = legalityProblem(system);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QString("seed %1, sequence %2, %3: ")
                                    .arg(seed).arg(sequence).arg(system) + problem));
        }
    }
    qInfo("seed %u: %d creations, %d refused; %d files of systems' own compiled", seed, created,
          refused, own_files);
    QVERIFY(own_files > 0);
}

QTEST_GUILESS_MAIN(TestSharedFiles)
#include "tst_shared_files.moc"
