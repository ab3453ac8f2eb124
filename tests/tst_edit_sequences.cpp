#include "support/random_edits.h"

#include <QRandomGenerator>
#include <QtTest>

// The promise of the editor: whatever is done, in whatever order, the model
// saved after each step opens again as the same model, undo then redo
// changes nothing, and undoing every step gives the empty model back.
class TestEditSequences : public QObject
{
    Q_OBJECT

private slots:
    void randomSequencesKeepTheModelWhole();
};

void TestEditSequences::randomSequencesKeepTheModelWhole()
{
    // TOLVANE_EDIT_SEED=N replays a failed run.
    bool given = false;
    const quint32 seed = quint32(qEnvironmentVariableIntValue("TOLVANE_EDIT_SEED", &given));
    const quint32 first = given ? seed : QRandomGenerator::global()->generate();
    qInfo("seed %u (TOLVANE_EDIT_SEED=%u replays this run)", first, first);
    const int kSequences = 300;
    const int kLongest = 60;
    int steps = 0;
    int changes = 0; // steps after which the model differs from before
    size_t largest = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        random_edits::SeededChooser choose(first + quint32(sequence));
        ModelEditor editor;
        const int length = 1 + int(choose.below(kLongest));
        std::string story;
        for (int step = 0; step < length; ++step, ++steps) {
            const Model before = editor.model();
            story += random_edits::editOnce(choose, editor) + "\n";
            changes += editor.model() != before;
            largest = std::max(largest, editor.model().speciesStore().size()
                                            + editor.model().reactionStore().size()
                                            + editor.model().systems().size());
            std::string broken = random_edits::brokenPromise(editor);
            if (broken.empty() && choose.below(4) == 0)
                broken = random_edits::brokenUndo(editor);
            if (!broken.empty())
                QFAIL(qPrintable(QString("sequence %1 (seed %2), after:\n%3%4")
                                     .arg(sequence)
                                     .arg(first + quint32(sequence))
                                     .arg(QString::fromStdString(story),
                                          QString::fromStdString(broken))));
        }
        while (editor.undoStack()->canUndo())
            editor.undoStack()->undo();
        QVERIFY2(editor.model() == Model(),
                 qPrintable(QString("sequence %1: undoing every step left a model").arg(sequence)));
    }
    qInfo("%d sequences of 1 to %d edits, %d edits in all, %d of them changing the model; "
          "at most %zu species, reactions and systems at once",
          kSequences, kLongest, steps, changes, largest);
}

QTEST_GUILESS_MAIN(TestEditSequences)
#include "tst_edit_sequences.moc"
