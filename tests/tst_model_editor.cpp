#include "edit/model_editor.h"
#include "support/toggle_model.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

using Edit = std::function<string(ModelEditor &)>;
using Change = std::function<void(Model &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Change)

class TestModelEditor : public QObject
{
    Q_OBJECT

private slots:
    void eachEditUndoesAndRedoes_data();
    void eachEditUndoesAndRedoes();
    void refusedOrEmptyEditsLeaveNoStep_data();
    void refusedOrEmptyEditsLeaveNoStep();
    void undoingEverythingGivesTheStart();
    void takingOutKeepsEachDrivenSpeciesLevels_data();
    void takingOutKeepsEachDrivenSpeciesLevels();
    void fileFollowsUndo();

private:
    // An editor holding the toggle switch, its one step marked clean as a
    // freshly opened file is.
    void openToggle(ModelEditor &editor)
    {
        editor.replaceModel(toggle(), QStringLiteral("Open toggle"));
        editor.undoStack()->setClean();
    }
};

void TestModelEditor::eachEditUndoesAndRedoes_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("text");
    // The same change made on a plain model, or the model written out.
    QTest::addColumn<Change>("expected");

    const SystemRequest third{"Third", {"MakeGfp"}, {"LacI"}, 100.0, 1.0};
    const ReactionRequest make_gfp2{"MakeGfp2", SynthesisType, {"TetR"}, {}, {}, "Gfp", {}};
    const ReactionRequest changed_gfp{"MakeGfp", SynthesisType, {"TetR"}, {"LacI"}, {}, "Gfp",
                                      {0.5, 0.05, 1, -1, 0.3, 0.3, 0.2, 0.2}};

    QTest::newRow("add species") << Edit([](ModelEditor &e) { return e.addSpecies("Cro", 2.5); })
                                 << "Add species Cro"
                                 << Change([](Model &m) { require(m.addSpecies("Cro", 2.5)); });
    QTest::newRow("modify species")
        << Edit([](ModelEditor &e) { return e.modifySpecies("Gfp", 7.5e-4); })
        << "Change species Gfp"
        << Change([](Model &m) { require(m.modifySpecies("Gfp", 7.5e-4)); });
    QTest::newRow("rename species")
        << Edit([](ModelEditor &e) { return e.renameSpecies("LacI", "Lac"); })
        << "Rename species LacI to Lac" << Change([](Model &m) {
               ToggleNames n;
               n.lac = "Lac";
               m = toggle(n);
           });
    QTest::newRow("add reaction")
        << Edit([=](ModelEditor &e) { return e.addReaction(make_gfp2); }) << "Add reaction MakeGfp2"
        << Change([=](Model &m) { require(m.addReaction(make_gfp2)); });
    QTest::newRow("edit reaction")
        << Edit([=](ModelEditor &e) { return e.replaceReaction("MakeGfp", changed_gfp); })
        << "Change reaction MakeGfp"
        << Change([=](Model &m) { require(m.replaceReaction("MakeGfp", changed_gfp)); });
    // Edits that change a field which only the one-step form or the drive
    // levels hold are steps too.
    const ReactionRequest one_step_gfp{"MakeGfp", SynthesisType, {}, {"LacI"}, {}, "Gfp",
                                       {0.3, 0.04, 2, -1, 0.2, 0.1, 0.1, 0.05}, true};
    QTest::newRow("edit reaction: one-step only")
        << Edit([=](ModelEditor &e) { return e.replaceReaction("MakeGfp", one_step_gfp); })
        << "Change reaction MakeGfp"
        << Change([=](Model &m) { require(m.replaceReaction("MakeGfp", one_step_gfp)); });
    const SystemRequest reporter_levels{"Reporter", {"MakeTetR", "MakeGfp"}, {"LacI"}, 500.0,
                                        0.5, {{0.0, 2.0, true}}};
    QTest::newRow("edit system: drive levels only")
        << Edit([=](ModelEditor &e) { return e.replaceSystem("Reporter", reporter_levels); })
        << "Change system Reporter"
        << Change([=](Model &m) { require(m.replaceSystem("Reporter", reporter_levels)); });
    QTest::newRow("rename reaction")
        << Edit([](ModelEditor &e) { return e.renameReaction("MakeTetR", "TetRGene"); })
        << "Rename reaction MakeTetR to TetRGene" << Change([](Model &m) {
               ToggleNames n;
               n.make_tet = "TetRGene";
               m = toggle(n);
           });
    QTest::newRow("duplicate reaction")
        << Edit([](ModelEditor &e) { return e.duplicateReaction("MakeGfp"); })
        << "Duplicate reaction MakeGfp as MakeGfp_copy" << Change([](Model &m) {
               require(m.addReaction({"MakeGfp_copy", SynthesisType, {}, {"LacI"}, {}, "Gfp",
                                      {0.3, 0.04, 2, -1, 0.2, 0.1, 0.1, 0.05}}));
           });
    QTest::newRow("create system")
        << Edit([=](ModelEditor &e) { return e.rememberSystem(third); }) << "Create system Third"
        << Change([=](Model &m) { require(m.rememberSystem(third)); });
    QTest::newRow("edit system")
        << Edit([=](ModelEditor &e) { return e.replaceSystem("Reporter", third); })
        << "Change system Reporter"
        << Change([=](Model &m) { require(m.replaceSystem("Reporter", third)); });
    QTest::newRow("rename system")
        << Edit([](ModelEditor &e) { return e.renameSystem("Toggle", "Switch"); })
        << "Rename system Toggle to Switch" << Change([](Model &m) {
               ToggleNames n;
               n.toggle = "Switch";
               m = toggle(n);
           });
    QTest::newRow("remove system")
        << Edit([](ModelEditor &e) { return e.remove(Part::System, "Toggle"); })
        << "Remove system Toggle" << Change([](Model &m) { require(m.removeSystem("Toggle")); });
    QTest::newRow("remove unused species") << Edit([](ModelEditor &e) {
        require(e.addSpecies("Cro", 1.0));
        return e.remove(Part::Species, "Cro");
    }) << "Remove species Cro"
                                           << Change([](Model &) {});
    QTest::newRow("remove species and its dependants")
        << Edit([](ModelEditor &e) { return e.removeWithDependants(Part::Species, "Gfp"); })
        << "Remove species Gfp and 2 dependants" << Change([](Model &m) {
               require(m.removeSystem("Reporter"));
               require(m.removeReaction("MakeGfp"));
               require(m.removeSpecies("Gfp"));
           });
    QTest::newRow("remove reaction and its dependant")
        << Edit([](ModelEditor &e) { return e.removeWithDependants(Part::Reaction, "MakeLacI"); })
        << "Remove reaction MakeLacI and 1 dependant" << Change([](Model &m) {
               require(m.removeSystem("Toggle"));
               require(m.removeReaction("MakeLacI"));
           });
    QTest::newRow("new model") << Edit([](ModelEditor &e) {
        e.replaceModel(Model(), "New model");
        return string();
    }) << "New model" << Change([](Model &m) { m = Model(); });
}

void TestModelEditor::eachEditUndoesAndRedoes()
{
    QFETCH(Edit, edit);
    QFETCH(QString, text);
    QFETCH(Change, expected);
    ModelEditor editor;
    openToggle(editor);
    const int start = editor.undoStack()->index();
    Model after = toggle();
    expected(after);
    QSignalSpy changes(&editor, &ModelEditor::modelChanged);
    QSignalSpy clean(editor.undoStack(), &QUndoStack::cleanChanged);

    QCOMPARE(edit(editor), string());
    QVERIFY(editor.model() == after);
    QCOMPARE(editor.undoStack()->undoText(), text);
    QVERIFY(!editor.undoStack()->isClean());
    QVERIFY(changes.count() >= 1);

    while (editor.undoStack()->index() > start)
        editor.undoStack()->undo();
    QVERIFY(editor.model() == toggle());
    QVERIFY(editor.undoStack()->isClean());
    QCOMPARE(clean.count(), 2);
    while (editor.undoStack()->canRedo())
        editor.undoStack()->redo();
    QVERIFY(editor.model() == after);
}

void TestModelEditor::refusedOrEmptyEditsLeaveNoStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("species taken") << Edit([](ModelEditor &e) { return e.addSpecies("laci", 1); })
                                   << "Species already exists in the list";
    QTest::newRow("remove with dependants")
        << Edit([](ModelEditor &e) { return e.remove(Part::Reaction, "MakeGfp"); })
        << "Reaction \"MakeGfp\" is used by 1 system (\"Reporter\")";
    QTest::newRow("Ka of 0") << Edit([](ModelEditor &e) {
        return e.replaceReaction("MakeGfp", {"MakeGfp", SynthesisType, {"TetR"}, {}, {}, "Gfp",
                                             {0, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1}});
    }) << "The constant Ka cannot be 0: the design divides by it";
    QTest::newRow("same value") << Edit([](ModelEditor &e) { return e.modifySpecies("Gfp", 0); })
                                << "";
    QTest::newRow("same name") << Edit([](ModelEditor &e) {
        return e.renameReaction("MakeGfp", "MakeGfp");
    }) << "";
    QTest::newRow("same system") << Edit([](ModelEditor &e) {
        return e.rememberSystem(*toggle().findSystem("Toggle"));
    }) << "";
    QTest::newRow("same system, its default levels given") << Edit([](ModelEditor &e) {
        return e.replaceSystem("Reporter", {"Reporter", {"MakeTetR", "MakeGfp"}, {"LacI"}, 500.0,
                                            0.5, {{0.0, 1.0, false}}});
    }) << "";
    QTest::newRow("one-step with a microRNA") << Edit([](ModelEditor &e) {
        return e.replaceReaction("MakeGfp", {"MakeGfp", SynthesisType, {}, {"LacI"}, {"TetR"},
                                             "Gfp", {}, true});
    }) << "A one-step synthesis has no messenger RNA for a microRNA to act on: choose the step "
          "through a messenger RNA, or take the microRNAs out";
    QTest::newRow("same model") << Edit([](ModelEditor &e) {
        e.replaceModel(toggle(), "Open again");
        return string();
    }) << "";
}

void TestModelEditor::refusedOrEmptyEditsLeaveNoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QString, refusal);
    ModelEditor editor;
    openToggle(editor);
    QSignalSpy changes(&editor, &ModelEditor::modelChanged);
    QCOMPARE(QString::fromStdString(edit(editor)), refusal);
    QVERIFY(editor.model() == toggle());
    QCOMPARE(editor.undoStack()->count(), 1);
    QVERIFY(editor.undoStack()->isClean());
    QCOMPARE(changes.count(), 0);
}

void TestModelEditor::undoingEverythingGivesTheStart()
{
    ModelEditor editor;
    require(editor.addSpecies("LacI", 1.0));
    require(editor.addSpecies("Gfp", 0.0));
    require(editor.addReaction({"MakeGfp", SynthesisType, {"LacI"}, {}, {}, "Gfp", {}}));
    require(editor.rememberSystem({"S", {"MakeGfp"}, {"LacI"}, 1000.0, 0.1}));
    require(editor.renameSpecies("Gfp", "Yfp"));
    require(editor.removeWithDependants(Part::Species, "LacI"));
    QCOMPARE(editor.undoStack()->count(), 6);
    Model left;
    require(left.addSpecies("Yfp", 0.0));
    QVERIFY(editor.model() == left);
    while (editor.undoStack()->canUndo())
        editor.undoStack()->undo();
    QVERIFY(editor.model() == Model());
}

namespace {

using Levels = drive_schedule::Levels;

// The chain with a system Whole of its three genes that drives every species,
// each between levels of its own.
Model drivenChain()
{
    Model model = chain();
    require(model.rememberSystem({"Whole",
                                  {"MakePb", "MakePc", "MakePd"},
                                  {"Pa", "Pb", "Pc", "Pd"},
                                  1000.0,
                                  0.1,
                                  {{0.1, 1, false}, {0.2, 2, true}, {0.3, 3, false}, {0.4, 4, true}}}));
    return model;
}

} // namespace

void TestModelEditor::takingOutKeepsEachDrivenSpeciesLevels_data()
{
    QTest::addColumn<QString>("reaction");
    QTest::addColumn<Change>("expected");

    // Without MakePb, no gene names Pa: it stops being driven, and the
    // others keep their own levels.
    QTest::newRow("first gene") << "MakePb" << Change([](Model &m) {
        require(m.replaceSystem("Chain", {"Chain", {"MakePc", "MakePd"}, {}, 1000.0, 0.1}));
        require(m.replaceSystem("Whole", {"Whole",
                                        {"MakePc", "MakePd"},
                                        {"Pb", "Pc", "Pd"},
                                        1000.0,
                                        0.1,
                                        {{0.2, 2, true}, {0.3, 3, false}, {0.4, 4, true}}}));
        require(m.removeReaction("MakePb"));
    });
    // MakePb still names Pb and MakePd names Pc: every species stays driven.
    QTest::newRow("middle gene") << "MakePc" << Change([](Model &m) {
        require(m.replaceSystem("Chain", {"Chain", {"MakePb", "MakePd"}, {}, 1000.0, 0.1}));
        require(m.replaceSystem(
            "Whole", {"Whole",
                    {"MakePb", "MakePd"},
                    {"Pa", "Pb", "Pc", "Pd"},
                    1000.0,
                    0.1,
                    {{0.1, 1, false}, {0.2, 2, true}, {0.3, 3, false}, {0.4, 4, true}}}));
        require(m.removeReaction("MakePc"));
    });
    // Tail holds only MakePd and goes; Pd stops being driven in Whole.
    QTest::newRow("last gene") << "MakePd" << Change([](Model &m) {
        require(m.removeSystem("Tail"));
        require(m.replaceSystem("Chain", {"Chain", {"MakePb", "MakePc"}, {}, 1000.0, 0.1}));
        require(m.replaceSystem("Whole", {"Whole",
                                        {"MakePb", "MakePc"},
                                        {"Pa", "Pb", "Pc"},
                                        1000.0,
                                        0.1,
                                        {{0.1, 1, false}, {0.2, 2, true}, {0.3, 3, false}}}));
        require(m.removeReaction("MakePd"));
    });
}

// Taken out of its systems, then removed, in one step: each driven species
// still named keeps its own levels, and a system left empty goes.
void TestModelEditor::takingOutKeepsEachDrivenSpeciesLevels()
{
    QFETCH(QString, reaction);
    QFETCH(Change, expected);
    ModelEditor editor;
    editor.replaceModel(drivenChain(), "Open");
    Model after = drivenChain();
    expected(after);

    QCOMPARE(editor.removeTakenOut(narrow(reaction)), string());
    QVERIFY(editor.model() == after);
    QCOMPARE(editor.undoStack()->undoText(),
             "Remove reaction " + reaction + ", taken out of its systems");
    editor.undoStack()->undo();
    QVERIFY(editor.model() == drivenChain());
}

// The file of each replaced model comes back with it; the unsaved state
// compares the model with what its file held when last read or written.
void TestModelEditor::fileFollowsUndo()
{
    ModelEditor editor;
    QVERIFY(!editor.unsaved());
    editor.replaceModel(toggle(), "Open a", "a.json");
    QCOMPARE(editor.file(), QString("a.json"));
    QVERIFY(!editor.unsaved());
    require(editor.addSpecies("Cro", 1.0f));
    QVERIFY(editor.unsaved());
    editor.markSaved("b.json");
    QCOMPARE(editor.file(), QString("b.json"));
    QVERIFY(!editor.unsaved());
    editor.replaceModel(chain(), "Open c", "c.json");
    editor.replaceModel(Model(), "New model");
    QCOMPARE(editor.file(), QString());
    QVERIFY(!editor.unsaved());

    editor.undoStack()->undo();
    QCOMPARE(editor.file(), QString("c.json"));
    QVERIFY(editor.model() == chain());
    QVERIFY(!editor.unsaved());
    editor.undoStack()->undo();
    // Saved as b.json with Cro: the model before the Open is that file's.
    QCOMPARE(editor.file(), QString("b.json"));
    QVERIFY(!editor.unsaved());
    editor.undoStack()->undo();
    // Before Cro, the model is a.json's as read, but its file is now b.json.
    QCOMPARE(editor.file(), QString("b.json"));
    QVERIFY(editor.model() == toggle());
    QVERIFY(editor.unsaved());
    editor.undoStack()->undo();
    QCOMPARE(editor.file(), QString());
    QVERIFY(!editor.unsaved());
}

QTEST_GUILESS_MAIN(TestModelEditor)
#include "tst_model_editor.moc"
