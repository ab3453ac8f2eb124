/*
 * Tests where the pattern folder is looked for and what is reported when there is none. Each row
 * of the search builds a small directory tree in a temporary root and passes locatePatternFolder
 * the working directory and the executable's folder. The result must give the chosen folder and
 * the places tried, in order. The message is tested on a hand-filled PatternLocation, without
 * touching the disk.
 */
#include "generate/pattern_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The search for the pattern files over a laid-out installation:
//   <root>/work                             the working directory
//   <root>/usr/bin                          the executable's folder
//   <root>/usr/share/tolvane/pattern_files  the installed patterns
class TestPatternLocation : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void missingTextNamesThePlaces();
};

// What to lay at a candidate path. File puts an ordinary file where the folder should be, which
// must not count as found.
enum class Place { None, Folder, File };
Q_DECLARE_METATYPE(Place)

void TestPatternLocation::search_data()
{
    QTest::addColumn<Place>("inWork");
    QTest::addColumn<Place>("installed");
    QTest::addColumn<QString>("found"); // relative to the root, empty for none
    // A hit in the working directory ends the search, so only 1 place is listed. Otherwise both
    // are, whether or not the second exists.
    QTest::addColumn<int>("placesLooked");

    const QString work = "work/pattern_files";
    const QString share = "usr/share/tolvane/pattern_files";
    QTest::newRow("both: the working directory wins") << Place::Folder << Place::Folder << work << 1;
    QTest::newRow("working directory only") << Place::Folder << Place::None << work << 1;
    QTest::newRow("installed only") << Place::None << Place::Folder << share << 2;
    QTest::newRow("neither") << Place::None << Place::None << QString() << 2;
    QTest::newRow("a file is no folder") << Place::File << Place::File << QString() << 2;
}

void TestPatternLocation::search()
{
    QFETCH(Place, inWork);
    QFETCH(Place, installed);
    QFETCH(QString, found);
    QFETCH(int, placesLooked);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir top(root.path());
    // Only the parent folders are made here. Whether pattern_files exists in them is up to each
    // row.
    QVERIFY(top.mkpath("work") && top.mkpath("usr/bin") && top.mkpath("usr/share/tolvane"));
    const auto lay = [&](Place place, const QString &relative) {
        if (place == Place::Folder)
            QVERIFY(top.mkpath(relative));
        if (place == Place::File) {
            QFile file(top.filePath(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    };
    lay(inWork, "work/pattern_files");
    lay(installed, "usr/share/tolvane/pattern_files");

    // Paths are compared as text, so the installed folder must come back as usr/share/..., with no
    // "usr/bin/.." left in it.
    const PatternLocation location =
        locatePatternFolder(top.filePath("work"), top.filePath("usr/bin"));

    QCOMPARE(location.found(), !found.isEmpty());
    QCOMPARE(location.folder, found.isEmpty() ? QString() : top.filePath(found));
    const QStringList expected_places{top.filePath("work/pattern_files"),
                                      top.filePath("usr/share/tolvane/pattern_files")};
    // With placesLooked at 1, mid(0, 1) keeps just the working directory's entry.
    QCOMPARE(location.searched, expected_places.mid(0, placesLooked));
}

void TestPatternLocation::missingTextNamesThePlaces()
{
    PatternLocation nowhere;
    nowhere.searched = QStringList{"/home/u/pattern_files", "/opt/t/share/tolvane/pattern_files"};
    QCOMPARE(nowhere.missingText(),
             QString("No folder of pattern files was found (looked in /home/u/pattern_files, "
                     "/opt/t/share/tolvane/pattern_files), so no system can be created."));
}

QTEST_GUILESS_MAIN(TestPatternLocation)
#include "tst_pattern_location.moc"
