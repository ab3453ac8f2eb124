#include "diagram/diagram_panel.h"
#include "diagram/diagram_scene.h"
#include "dialogs/modifyspeciesdial.h"
#include "io/model_file.h"
#include "support/window_session.h"

#include <QAction>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The diagram beside the lists, offscreen: a click on a node selects its row,
// a row made current selects its node, a double-click does what the list's
// double-click does, and a change of the model is drawn.
class TestDiagramPanel : public QObject, private WindowSession
{
    Q_OBJECT

private slots:
    void init() { openSession(); }
    void cleanup() { closeSession(); }
    void clickingANodeSelectsItsRow_data();
    void clickingANodeSelectsItsRow();
    void choosingARowSelectsItsNode_data();
    void choosingARowSelectsItsNode();
    void doubleClickingASpeciesOpensItsDialog();
    void aChangeOfTheModelIsDrawn();
    void aSystemIsMarked();
    void driveMarkStaysInItsNode();
    void exportTakesTheChosenFiltersExtension_data();
    void exportTakesTheChosenFiltersExtension();

private:
    void openExample();
    QTreeWidget *list(const QString &which) const
    {
        return window->findChild<QTreeWidget *>(which == "species" ? "Species_list"
                                                                   : "Reactions_list");
    }
    diagram::Panel &panel() { return window->diagramPanel(); }
    // The name of the node selected in the diagram; empty when none is.
    QString selectedNode()
    {
        const int node = panel().scene().selectedNode();
        return node < 0 ? QString() : panel().scene().graph().nodes[size_t(node)].name;
    }
    QPoint onScreen(const QString &name)
    {
        const diagram::Graph &graph = panel().scene().graph();
        int node = -1;
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            if (graph.nodes[i].name == name)
                node = int(i);
        const QGraphicsItem *item = panel().scene().nodeItem(node);
        if (!item)
            return {};
        panel().view().ensureVisible(item);
        return panel().view().mapFromScene(item->sceneBoundingRect().center());
    }
};

void TestDiagramPanel::openExample()
{
    QVERIFY(window->openModelFile(QStringLiteral(TOLVANE_EXAMPLE_MODEL)));
    driver->takeBoxes();
    // Laid out in the background.
    QTRY_COMPARE(panel().scene().graph().nodes.size(), size_t(7));
    QTRY_VERIFY(!panel().isLayingOut());
}

void TestDiagramPanel::clickingANodeSelectsItsRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("which");
    QTest::newRow("species") << "LacI" << "species";
    QTest::newRow("complex") << "LuxR_AHL" << "species";
    QTest::newRow("synthesis") << "ExpressGfp" << "reactions";
    QTest::newRow("complexation") << "SenseAHL" << "reactions";
}

void TestDiagramPanel::clickingANodeSelectsItsRow()
{
    QFETCH(QString, name);
    QFETCH(QString, which);
    openExample();
    QTest::mouseClick(panel().view().viewport(), Qt::LeftButton, {}, onScreen(name));
    QCOMPARE(selectedNode(), name);
    QVERIFY(list(which)->currentItem());
    QCOMPARE(list(which)->currentItem()->text(0), name);
}

void TestDiagramPanel::choosingARowSelectsItsNode_data()
{
    clickingANodeSelectsItsRow_data();
}

void TestDiagramPanel::choosingARowSelectsItsNode()
{
    QFETCH(QString, name);
    QFETCH(QString, which);
    openExample();
    QTreeWidget *rows = list(which);
    const QList<QTreeWidgetItem *> found = rows->findItems(name, Qt::MatchExactly, 0);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(found.first()).center());
    QCOMPARE(rows->currentItem(), found.first());
    QCOMPARE(selectedNode(), name);
}

void TestDiagramPanel::doubleClickingASpeciesOpensItsDialog()
{
    openExample();
    QString shown;
    driver->then<modifySpeciesDial>([&](modifySpeciesDial &dialog) {
        shown = dialog.findChild<QLineEdit *>("nameToModify")->text();
        dialog.reject();
    });
    QTest::mouseDClick(panel().view().viewport(), Qt::LeftButton, {}, onScreen("Gfp"));
    QTRY_COMPARE(shown, QString("Gfp"));
    QCOMPARE(list("species")->currentItem()->text(0), QString("Gfp"));
}

void TestDiagramPanel::aChangeOfTheModelIsDrawn()
{
    openExample();
    QTest::mouseClick(panel().view().viewport(), Qt::LeftButton, {}, onScreen("AHL"));
    emit window->contract().addSpeciesRequestFromUi("TetR", 2.0);
    driver->takeBoxes();
    QTRY_COMPARE(panel().scene().graph().nodes.size(), size_t(8));
    const diagram::Graph &graph = panel().scene().graph();
    const int added = graph.find(diagram::NodeKind::Species, "TetR");
    QVERIFY(added >= 0);
    QCOMPARE(graph.nodes[size_t(added)].detail, QString("2"));
    QVERIFY(panel().scene().nodeItem(added));
    // The selection outlives the new drawing.
    QCOMPARE(selectedNode(), QString("AHL"));

    // SenseAHL goes with the system Receiver, which uses it.
    emit window->contract().removeWithDependantsRequestFromUi(Part::Reaction, "SenseAHL");
    driver->takeBoxes();
    QTRY_COMPARE(panel().scene().graph().nodes.size(), size_t(7));
    QCOMPARE(panel().scene().graph().edges.size(), size_t(3));
}

// The example's only system takes both reactions and drives AHL and LacI:
// marking it dims nothing; a system of one reaction dims what it leaves out.
void TestDiagramPanel::aSystemIsMarked()
{
    openExample();
    panel().markSystem("Receiver");
    const auto opacity = [this](const QString &name) {
        const diagram::Graph &graph = panel().scene().graph();
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            if (graph.nodes[i].name == name)
                return panel().scene().nodeItem(int(i))->opacity();
        return -1.0;
    };
    for (const char *name : {"LuxR", "AHL", "LuxR_AHL", "LacI", "Gfp", "SenseAHL", "ExpressGfp"})
        QCOMPARE(opacity(name), 1.0);
    // A second system, of the binding alone, in a copy of the file.
    model_file::Reading reading = model_file::read(QStringLiteral(TOLVANE_EXAMPLE_MODEL));
    QVERIFY(reading.model);
    reading.model->rememberSystem({"Sensing", {"SenseAHL"}, {"AHL"}, 10, 1});
    QTemporaryDir folder;
    const QString copy = folder.filePath("two_systems.json");
    QCOMPARE(model_file::save(*reading.model, copy), QString());
    QVERIFY(window->openModelFile(copy));
    driver->takeBoxes();
    panel().markSystem("Sensing");
    for (const char *name : {"LuxR", "AHL", "LuxR_AHL", "SenseAHL"})
        QCOMPARE(opacity(name), 1.0);
    for (const char *name : {"LacI", "Gfp", "ExpressGfp"})
        QVERIFY(opacity(name) < 1.0);
    panel().markSystem(QString());
    QCOMPARE(opacity("Gfp"), 1.0);
}

// The mark of a driven species is drawn inside its own node: each node paints
// within the same box whatever system is marked, so switching systems
// leaves no fragment, and no node's box reaches into another's.
void TestDiagramPanel::driveMarkStaysInItsNode()
{
    openExample();
    const diagram::Graph &graph = panel().scene().graph();
    const auto boxes = [&] {
        QList<QRectF> all;
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            all << panel().scene().nodeItem(int(i))->sceneBoundingRect();
        return all;
    };
    const QList<QRectF> unmarked = boxes();
    for (const QString &system : {QString("Receiver"), QString(), QString("Receiver")}) {
        panel().markSystem(system);
        QCOMPARE(boxes(), unmarked);
        for (size_t i = 0; i < graph.nodes.size(); ++i) {
            QGraphicsItem *item = panel().scene().nodeItem(int(i));
            const QRectF bounds = item->boundingRect();
            // Painted alone, with room all round, nothing falls outside its box.
            QImage picture((bounds.size() + QSizeF(80, 80)).toSize(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.translate(QPointF(40, 40) - bounds.topLeft());
            QStyleOptionGraphicsItem option;
            item->paint(&painter, &option, nullptr);
            painter.end();
            const QRect inside = bounds.translated(QPointF(40, 40) - bounds.topLeft())
                                     .toAlignedRect()
                                     .adjusted(-1, -1, 1, 1);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qAlpha(picture.pixel(x, y)) != 0)
                        QVERIFY2(inside.contains(x, y), qPrintable(graph.nodes[i].name));
        }
    }
    for (qsizetype i = 0; i < unmarked.size(); ++i)
        for (qsizetype j = i + 1; j < unmarked.size(); ++j)
            QVERIFY2(!unmarked[i].intersects(unmarked[j]),
                     qPrintable(graph.nodes[size_t(i)].name + " " + graph.nodes[size_t(j)].name));
}

void TestDiagramPanel::exportTakesTheChosenFiltersExtension_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start"); // the first bytes of the picture

    const QString svg = "SVG pictures (*.svg)";
    const QString png = "PNG pictures (*.png)";
    const QByteArray xml = "<?xml";
    const QByteArray png_magic = "\x89PNG";
    QTest::newRow("SVG, no extension") << svg << "picture" << "picture.svg" << xml;
    QTest::newRow("PNG, no extension") << png << "picture" << "picture.png" << png_magic;
    QTest::newRow("PNG, typed .svg") << png << "picture.svg" << "picture.svg" << xml;
    QTest::newRow("SVG, another extension") << svg << "picture.v2" << "picture.v2.svg" << xml;
    QTest::newRow("PNG, typed .PNG") << png << "picture.PNG" << "picture.PNG" << png_magic;
}

// Export Diagram writes the picture of the filter chosen when the name has
// no picture's extension, and the one typed when it has.
void TestDiagramPanel::exportTakesTheChosenFiltersExtension()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    openExample();
    QTemporaryDir folder;
    driver->then<QFileDialog>([&](QFileDialog &dialog) {
        dialog.selectNameFilter(filter);
        auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->setText(folder.filePath(typed));
        QTest::keyClick(name, Qt::Key_Return);
    });

    window->findChild<QAction *>("exportDiagramAction")->trigger();

    QVERIFY(driver->takeBoxes().isEmpty());
    QFile picture(folder.filePath(written));
    QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(written));
    QVERIFY(picture.read(start.size()) == start);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(window->statusBar()->currentMessage(),
             "Diagram written to " + folder.filePath(written));
}

QTEST_MAIN(TestDiagramPanel)
#include "tst_diagram_panel.moc"
