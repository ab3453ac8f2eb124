#include "edit/model_editor.h"
#include "model/model_delta.h"
#include "support/random_edits.h"

#include <QUndoStack>
#include <QtTest>

#include <cstring>
#include <map>

// The undo history keeps what each edit changed, not whole models: the
// copies it holds are counted against what the edits changed, worked out by
// hand; and undo and redo give back every model exactly, field by field,
// against whole copies the test keeps itself.
namespace {

bool sameFloat(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool exactlySame(const Species &a, const Species &b)
{
    return a.getName() == b.getName() && sameFloat(a.getInitialValue(), b.getInitialValue())
           && a.getSourceId() == b.getSourceId();
}

bool exactlySame(const std::vector<Species> &a, const std::vector<Species> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!exactlySame(a[i], b[i]))
            return false;
    return true;
}

bool exactlySame(const Model &a, const Model &b)
{
    if (!exactlySame(a.speciesStore(), b.speciesStore())
        || a.reactionStore().size() != b.reactionStore().size()
        || a.systems().size() != b.systems().size())
        return false;
    for (size_t i = 0; i < a.reactionStore().size(); ++i) {
        const Reaction &x = a.reactionStore()[i], &y = b.reactionStore()[i];
        if (x.name != y.name || x.type != y.type || x.one_step != y.one_step
            || !exactlySame(x.inputs, y.inputs) || !exactlySame(x.repressors, y.repressors)
            || !exactlySame(x.microRNA, y.microRNA) || !exactlySame(x.product, y.product)
            || x.constants.size() != y.constants.size())
            return false;
        for (size_t k = 0; k < x.constants.size(); ++k)
            if (!sameFloat(x.constants[k], y.constants[k]))
                return false;
    }
    for (size_t i = 0; i < a.systems().size(); ++i) {
        const SystemRequest &x = a.systems()[i], &y = b.systems()[i];
        if (x.name != y.name || x.reactions != y.reactions || x.driven != y.driven
            || !sameFloat(x.simulation_time, y.simulation_time)
            || !sameFloat(x.step_time, y.step_time) || !(x.levels == y.levels))
            return false;
    }
    // The indices answer as the stores do.
    for (const Species &s : a.speciesStore())
        if (!b.findSpecies(s.getName()))
            return false;
    for (const Reaction &r : a.reactionStore())
        if (!b.findReaction(entityNameOf(r)))
            return false;
    return true;
}

std::string species(int i)
{
    return "S" + std::to_string(i);
}

// 100 species; R0..R9 make S(50+i) from S(i), repressed by S(i+20); a
// system of R0 and R1 driving S0.
void fill(ModelEditor &editor)
{
    for (int i = 0; i < 100; ++i)
        QVERIFY(editor.addSpecies(species(i), 1.0f).empty());
    for (int i = 0; i < 10; ++i) {
        ReactionRequest request;
        request.name = "R" + std::to_string(i);
        request.type = SynthesisType;
        request.inputs = {species(i)};
        request.repressors = {species(i + 20)};
        request.product = species(50 + i);
        QVERIFY(editor.addReaction(request).empty());
    }
    SystemRequest system;
    system.name = "Sys";
    system.reactions = {"R0", "R1"};
    system.driven = {species(0)};
    system.simulation_time = 100;
    system.step_time = 1;
    QVERIFY(editor.rememberSystem(system).empty());
}

} // namespace

class TestUndoMemory : public QObject
{
    Q_OBJECT

private slots:
    void aStepHoldsWhatItChanged_data();
    void aStepHoldsWhatItChanged();
    void theHistoryGrowsWithTheEdits();
    void randomEditsUndoAndRedoExactly_data();
    void randomEditsUndoAndRedoExactly();
};

void TestUndoMemory::aStepHoldsWhatItChanged_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("held"); // copies the step keeps, counted by hand
    // One species added.
    QTest::newRow("add a species") << 0 << 1;
    // The species before and after; reactions keep their own copies.
    QTest::newRow("change a species' value") << 1 << 2;
    // S3 before and after, and R3, which names it, before and after.
    QTest::newRow("rename a species one reaction uses") << 2 << 4;
    // S0 before and after, R0 before and after, the system before and after.
    QTest::newRow("rename a driven species") << 3 << 6;
    // S3, and R3 with it.
    QTest::newRow("remove a species with its reaction") << 4 << 2;
    // R1 and the system that takes it.
    QTest::newRow("remove a reaction with its system") << 5 << 2;
    // The copy of R2.
    QTest::newRow("duplicate a reaction") << 6 << 1;
    // R7, away from either end, before and after.
    QTest::newRow("rename a reaction") << 7 << 2;
}

void TestUndoMemory::aStepHoldsWhatItChanged()
{
    QFETCH(int, edit);
    QFETCH(int, held);
    ModelEditor editor;
    fill(editor);
    const Model before = editor.model();
    const size_t held_before = editor.heldElements();
    switch (edit) {
    case 0:
        QVERIFY(editor.addSpecies("Added", 2.0f).empty());
        break;
    case 1:
        QVERIFY(editor.modifySpecies(species(5), 3.5f).empty());
        break;
    case 2:
        QVERIFY(editor.renameSpecies(species(3), "Renamed").empty());
        break;
    case 3:
        QVERIFY(editor.renameSpecies(species(0), "Renamed").empty());
        break;
    case 4:
        QVERIFY(editor.removeWithDependants(Part::Species, species(3)).empty());
        break;
    case 5:
        QVERIFY(editor.removeWithDependants(Part::Reaction, "R1").empty());
        break;
    case 6:
        QVERIFY(editor.duplicateReaction("R2").empty());
        break;
    case 7:
        QVERIFY(editor.renameReaction("R7", "Seven").empty());
        break;
    }
    QCOMPARE(editor.heldElements() - held_before, size_t(held));
    const Model after = editor.model();
    editor.undoStack()->undo();
    QVERIFY(exactlySame(editor.model(), before));
    editor.undoStack()->redo();
    QVERIFY(exactlySame(editor.model(), after));
}

// Each of n additions keeps the one species it added: n copies in all, where
// whole models before and after each would be n (n + 1).
void TestUndoMemory::theHistoryGrowsWithTheEdits()
{
    const int n = 3000;
    ModelEditor editor;
    for (int i = 0; i < n; ++i)
        QVERIFY(editor.addSpecies(species(i), float(i) * 0.5f).empty());
    QCOMPARE(editor.heldElements(), size_t(n));
    const Model full = editor.model();
    while (editor.undoStack()->canUndo())
        editor.undoStack()->undo();
    QVERIFY(editor.model().speciesStore().empty());
    while (editor.undoStack()->canRedo())
        editor.undoStack()->redo();
    QVERIFY(exactlySame(editor.model(), full));
}

void TestUndoMemory::randomEditsUndoAndRedoExactly_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 20; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Random edits, undos and redos; the model after each step is kept whole by
// the test, keyed by the step, and every return to a step must give it back.
void TestUndoMemory::randomEditsUndoAndRedoExactly()
{
    QFETCH(quint32, seed);
    random_edits::SeededChooser choose(seed);
    ModelEditor editor;
    QUndoStack &stack = *editor.undoStack();
    std::map<const QUndoCommand *, Model> after_step;
    const Model empty;
    const auto check = [&]() -> bool {
        const QUndoCommand *step = stack.index() > 0 ? stack.command(stack.index() - 1) : nullptr;
        if (!step)
            return exactlySame(editor.model(), empty);
        const auto found = after_step.find(step);
        if (found == after_step.end()) {
            after_step.emplace(step, editor.model());
            return true;
        }
        return exactlySame(editor.model(), found->second);
    };
    for (int round = 0; round < 300; ++round) {
        const std::string story = random_edits::editOnce(choose, editor);
        // Steps no longer on the stack go: their memory may hold new ones.
        for (auto it = after_step.begin(); it != after_step.end();) {
            bool present = false;
            for (int i = 0; i < stack.count() && !present; ++i)
                present = stack.command(i) == it->first;
            it = present ? std::next(it) : after_step.erase(it);
        }
        QVERIFY2(check(), story.c_str());
    }
    while (stack.canUndo()) {
        stack.undo();
        QVERIFY(check());
    }
    while (stack.canRedo()) {
        stack.redo();
        QVERIFY(check());
    }
}

QTEST_GUILESS_MAIN(TestUndoMemory)
#include "tst_undo_memory.moc"
