#include "support/random_edits.h"

#include <QRandomGenerator>
#include <QtTest>

// The promise of the editor: whatever is done, in whatever order, the model
// saved after each step opens again as the same model, undo then redo
// changes nothing, and undoing every step gives the empty model back.
namespace {

// The forms of the model that the edits must reach for the promise to cover
// them, each counted over every model a step left.
struct Forms
{
    int constitutive = 0;   // a gene with neither activator nor repressor
    int one_step = 0;       // a synthesis without a messenger RNA
    int later_constants = 0; // basal, kmi or km1 off its default
    int drive_levels = 0;   // a driven species with levels off the defaults
    int schedules = 0;      // a driven species on a schedule of its own
    int general = 0;        // a general reaction
    int expressions = 0;    // a general reaction whose law is an expression
    int parameters = 0;     // a model parameter
    int compartments = 0;   // a compartment

    void count(const Model &model)
    {
        parameters += int(model.parameterStore().size());
        compartments += int(model.compartmentStore().size());
        for (const Reaction &reaction : model.reactionStore()) {
            general += reaction.type == GeneralType;
            expressions += reaction.type == GeneralType && reaction.form == RateForm::Expression;
            const auto &table = constantTableOf(reaction.type);
            if (reaction.type == SynthesisType) {
                constitutive += reaction.inputs.empty() && reaction.repressors.empty();
                one_step += reaction.one_step;
            }
            for (size_t i = 0; i < table.size(); ++i)
                later_constants +=
                    table[i].added_later && reaction.constants[i] != table[i].default_value;
        }
        for (const SystemRequest &system : model.systems())
            for (const drive_schedule::Levels &levels : system.levels) {
                drive_levels += levels != drive_schedule::Levels{};
                schedules += levels.form != drive_schedule::Form::Counting;
            }
    }
};

} // namespace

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
    const int kSequences = 1200;
    const int kLongest = 60;
    int steps = 0;
    int changes = 0; // steps after which the model differs from before
    size_t largest = 0;
    Forms forms;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        random_edits::SeededChooser choose(first + quint32(sequence));
        ModelEditor editor;
        const int length = 1 + int(choose.below(kLongest));
        std::string story;
        for (int step = 0; step < length; ++step, ++steps) {
            const Model before = editor.model();
            story += random_edits::editOnce(choose, editor) + "\n";
            changes += editor.model() != before;
            forms.count(editor.model());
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
    qInfo("models after a step holding: %d constitutive genes, %d one-step syntheses, %d later "
          "constants off their defaults, %d driven species off the default levels",
          forms.constitutive, forms.one_step, forms.later_constants, forms.drive_levels);
    QVERIFY(forms.constitutive > 0);
    QVERIFY(forms.one_step > 0);
    QVERIFY(forms.later_constants > 0);
    QVERIFY(forms.drive_levels > 0);
    qInfo("and %d general reactions, %d of them with an expression law, %d parameters, %d "
          "compartments, %d driven species on a schedule",
          forms.general, forms.expressions, forms.parameters, forms.compartments,
          forms.schedules);
    // Laws and schedules are refused often enough (a law reading another
    // reaction's species, a system without its reactions) that a run may
    // hold none of them; the fuzz target over the same edits reaches them.
    QVERIFY(forms.general > 0);
    QVERIFY(forms.parameters > 0);
    QVERIFY(forms.compartments > 0);
}

QTEST_GUILESS_MAIN(TestEditSequences)
#include "tst_edit_sequences.moc"
