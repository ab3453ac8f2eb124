#include "generate/creation_manifest.h"
#include "generate/system_creation.h"
#include "model/model.h"
#include "support/scratch_dir.h"
#include "support/stderr_capture.h"

#include <QtTest>

namespace {

const char *const kOut = "generated_files";

void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

// LacI and TetR repress each other; LacI also represses Gfp.
Model network()
{
    Model model;
    require(model.addSpecies("LacI", 1.0));
    require(model.addSpecies("TetR", 0.5));
    require(model.addSpecies("Gfp", 0.0));
    require(model.addReaction({"MakeLacI", SynthesisType, {}, {"TetR"}, {}, "LacI", {}}));
    require(model.addReaction({"MakeTetR", SynthesisType, {}, {"LacI"}, {}, "TetR", {}}));
    require(model.addReaction({"MakeGfp", SynthesisType, {}, {"LacI"}, {}, "Gfp", {}}));
    return model;
}

SystemRequest system(const string &name, std::vector<string> reactions)
{
    return {name, std::move(reactions), {}, 1000.0, 0.1};
}

// Creates the system in generated_files as the window does, and remembers it.
void create(Model &model, const SystemRequest &request)
{
    const CreationResult result = createSystem(model, request, {kOut, "pattern_files"});
    QVERIFY2(result.written, result.reasons.empty() ? "" : result.reasons.front().c_str());
    QCOMPARE(result.folder, string(kOut));
    require(model.rememberSystem(request));
}

enum class Case {
    Stale,
    Shared,
    Foreign,
    RenamedReaction,
    HostileList,
    RememberedWithoutList,
    NotAList,
};

} // namespace

Q_DECLARE_METATYPE(Case)

class TestStaleFiles : public QObject
{
    Q_OBJECT

private slots:
    void recreationRemovesOnlyItsOwnStaleFiles_data();
    void recreationRemovesOnlyItsOwnStaleFiles();
    void listNamesEveryFileWritten();
};

void TestStaleFiles::recreationRemovesOnlyItsOwnStaleFiles_data()
{
    QTest::addColumn<Case>("setup");
    QTest::addColumn<QString>("hostile_line");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("kept");

    const QString make_lac = "Reactions/MakeLacI.vhd";
    // What MakeLacI alone brought: its entity, LacI's messenger and storage,
    // and the sensing of its repressor TetR. LacI stays sensed by MakeGfp.
    const QStringList of_make_lac{make_lac, "ResandCap/LacI_arnm_capacitor.vhd",
                                  "ResandCap/LacI_arnm_resistor.vhd",
                                  "ResandCap/LacI_capacitor.vhd", "ResandCap/TetR_resistor.vhd"};
    QTest::newRow("a reaction taken out: its files go")
        << Case::Stale << "" << of_make_lac
        << QStringList{"Reactions/MakeGfp.vhd", "ResandCap/LacI_resistor.vhd",
                       "ResandCap/Gfp_capacitor.vhd", "S.vhd", "S_pkg.vhd", "S.pat", "S.files"};
    QTest::newRow("a file another system also wrote stays")
        << Case::Shared << "" << QStringList{} << QStringList{make_lac, "T.vhd", "T.files"};
    QTest::newRow("files nobody listed stay")
        << Case::Foreign << "" << of_make_lac
        << QStringList{"Reactions/Mine.vhd", "notes.txt", "Mine.vhd", "../outside.vhd"};
    QTest::newRow("a renamed reaction: the old name's file goes")
        << Case::RenamedReaction << "" << QStringList{make_lac}
        << QStringList{"Reactions/ExpressLacI.vhd", "Reactions/MakeGfp.vhd"};
    QTest::newRow("a remembered system without a list: nothing goes")
        << Case::RememberedWithoutList << "" << QStringList{} << QStringList{make_lac};
    QTest::newRow("a list of something else: nothing goes")
        << Case::NotAList << "" << QStringList{} << QStringList{make_lac};
    // A list that names anything outside what a creation writes is passed
    // over whole: nothing at all is removed.
    for (const char *line : {"../outside.vhd", "/tmp/outside.vhd", "Reactions/../../outside.vhd",
                             "./Mine.vhd", ".tolvane-publishing", "Reactions/sub/x.vhd",
                             "notes.txt", "Reactions//Mine.vhd", "", "Mine.vhd", "T.pat",
                             "T_pkg.vhd", "Spice/T.cir"})
        QTest::addRow("hostile list: \"%s\"", line)
            << Case::HostileList << QString(line) << QStringList{}
            << QStringList{make_lac, "Reactions/Mine.vhd", "../outside.vhd", "notes.txt"};
}

void TestStaleFiles::recreationRemovesOnlyItsOwnStaleFiles()
{
    QFETCH(Case, setup);
    QFETCH(QString, hostile_line);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    StderrCapture errors;
    Model model = network();

    create(model, system("S", {"MakeLacI", "MakeGfp"}));
    QVERIFY(QFile::exists("generated_files/Reactions/MakeLacI.vhd"));
    SystemRequest again = system("S", {"MakeGfp"});
    switch (setup) {
    case Case::Stale:
        break;
    case Case::Shared:
        create(model, system("T", {"MakeLacI", "MakeTetR"}));
        break;
    case Case::Foreign:
    case Case::HostileList:
        ScratchDir::writeFile("generated_files/Reactions/Mine.vhd", "-- mine\n");
        ScratchDir::writeFile("generated_files/Mine.vhd", "-- mine\n");
        ScratchDir::writeFile("generated_files/notes.txt", "mine\n");
        ScratchDir::writeFile("outside.vhd", "-- mine\n");
        if (setup == Case::HostileList)
            ScratchDir::writeFile("generated_files/S.files",
                                  "tolvane system files 1\nReactions/MakeLacI.vhd\n"
                                      + hostile_line.toLatin1() + "\n");
        break;
    case Case::RenamedReaction:
        require(model.renameReaction("MakeLacI", "ExpressLacI"));
        again = *model.findSystem("S");
        break;
    case Case::RememberedWithoutList:
        // Created elsewhere, or before creations kept lists.
        require(model.rememberSystem(system("T", {"MakeTetR"})));
        break;
    case Case::NotAList:
        ScratchDir::writeFile("generated_files/S.files", "Reactions/MakeLacI.vhd\n");
        break;
    }

    const CreationResult result = createSystem(model, again, {kOut, "pattern_files"});
    QVERIFY(result.written);
    QCOMPARE(result.folder, string(kOut));
    for (const QString &file : gone)
        QVERIFY2(!QFile::exists("generated_files/" + file), qPrintable(file));
    for (const QString &file : kept)
        QVERIFY2(QFile::exists("generated_files/" + file), qPrintable(file));
    QStringList removed;
    for (const string &file : result.removed)
        removed << QString::fromStdString(file);
    QCOMPARE(removed, gone);
    // Passing a list over is said; nothing else is.
    const bool passed_over = setup == Case::HostileList || setup == Case::NotAList;
    QCOMPARE(QString::fromStdString(errors.text()).contains("is removed"), passed_over);
}

// After any creation the folder holds what its list names, and the list.
void TestStaleFiles::listNamesEveryFileWritten()
{
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    Model model = network();
    create(model, system("S", {"MakeLacI", "MakeGfp"}));
    create(model, system("S", {"MakeGfp", "MakeTetR"}));
    const creation_manifest::Reading list = creation_manifest::read(kOut, "S");
    QVERIFY(list.usable);
    QStringList listed;
    for (const string &file : list.files)
        listed << QString::fromStdString(file);
    QStringList expected = ScratchDir::filesUnder(kOut);
    expected.removeAll("S.files");
    QCOMPARE(listed, expected);
    QVERIFY(listed.contains("Reactions/MakeTetR.vhd"));
    QVERIFY(!listed.contains("Reactions/MakeLacI.vhd"));
}

QTEST_GUILESS_MAIN(TestStaleFiles)
#include "tst_stale_files.moc"
