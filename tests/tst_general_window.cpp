#include "app/equations_view.h"
#include "app/parameters_panel.h"
#include "app/window_contract.h"
#include "dialogs/addspeciesdialog.h"
#include "dialogs/generaldialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "kinetics/law_display.h"
#include "kinetics/model_network.h"
#include "model/model.h"
#include "support/widget_steps.h"
#include "support/window_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

Q_DECLARE_METATYPE(ReactionRequest)

using Share = ReactionRequest::Share;

// General reactions in the window: the dialog's request as typed in the
// model, the law's live check, the equations of a system and each
// reaction's rate law against hand-written ones, and the parameter edits
// through undo and redo.
class TestGeneralWindow : public QObject, WindowSession
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogRequestReachesModel_data();
    void dialogRequestReachesModel();
    void lawCheckNamesWhereItFails_data();
    void lawCheckNamesWhereItFails();
    void equationsOfSmallNetwork();
    void rateLawOfEachKind_data();
    void rateLawOfEachKind();
    void parameterEditsUndoAndRedo();
    void speciesDialogsPlaceSpeciesInCompartments();
    void windowAddsEditsAndUndoesGeneralReaction();

private:
    void addSpecies(const char *name, double value = 1.0);
    void require(const QString &refusal) { QVERIFY2(refusal.isEmpty(), qPrintable(refusal)); }
};

namespace {

ReactionRequest general(const string &name, std::vector<Share> reactants,
                        std::vector<Share> products, std::vector<string> modifiers = {},
                        RateForm form = RateForm::MassAction, bool reversible = false,
                        std::vector<double> constants = {1, 0, 1, 1, 1}, string law = {})
{
    ReactionRequest request;
    request.type = GeneralType;
    request.name = name;
    request.reactants = std::move(reactants);
    request.products = std::move(products);
    request.modifiers = std::move(modifiers);
    request.form = form;
    request.reversible = reversible;
    request.constants = std::move(constants);
    request.law = std::move(law);
    return request;
}

// Types `request` into the dialog as a user would.
void typeInto(generalDialog &dialog, const ReactionRequest &request)
{
    dialog.findChild<QLineEdit *>("reaction_name")->setText(widen(request.name));
    for (const Share &s : request.reactants)
        dialog.addParticipant(widen(s.species), generalDialog::Reactant, s.stoichiometry);
    for (const Share &s : request.products)
        dialog.addParticipant(widen(s.species), generalDialog::Product, s.stoichiometry);
    for (const string &m : request.modifiers)
        dialog.addParticipant(widen(m), generalDialog::Modifier, 1);
    dialog.findChild<QCheckBox *>("reversible")->setChecked(request.reversible);
    dialog.findChild<QComboBox *>("rate_form")->setCurrentIndex(int(request.form));
    dialog.findChild<QLineEdit *>("law_text")->setText(widen(request.law));
    const char *keys[] = {"kf", "kr", "V", "Km", "n"};
    for (size_t i = 0; i < request.constants.size(); ++i)
        if (auto *box = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_%1").arg(keys[i])); box->isEnabled())
            box->setValue(request.constants[i]);
}

QStringList shares(const std::vector<Participant> &side)
{
    QStringList texts;
    for (const Participant &p : side)
        texts << QStringLiteral("%1x%2").arg(p.stoichiometry).arg(widen(p.species.getName()));
    return texts;
}

} // namespace

void TestGeneralWindow::init()
{
    openSession();
    for (const char *name : {"Mono", "Dimer", "Enz", "Prod"})
        addSpecies(name);
    Parameter kcat;
    kcat.name = "kcat";
    kcat.value = 2.5;
    require(manager->addParameter(kcat));
}

void TestGeneralWindow::cleanup()
{
    closeSession();
}

void TestGeneralWindow::addSpecies(const char *name, double value)
{
    emit window->contract().addSpeciesRequestFromUi(name, value);
}

void TestGeneralWindow::dialogRequestReachesModel_data()
{
    QTest::addColumn<ReactionRequest>("request");
    // What the stored reaction must hold, written out by hand.
    QTest::addColumn<QStringList>("reactants");
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QString>("rate");

    QTest::newRow("reversible dimerisation")
        << general("Pair", {{"Mono", 2}}, {{"Dimer", 1}}, {}, RateForm::MassAction, true,
                   {0.5, 0.125, 1, 1, 1})
        << QStringList{"2xMono"} << QStringList{"1xDimer"}
        << "Pair.kf*Mono*Mono - Pair.kr*Dimer";
    QTest::newRow("enzyme conversion")
        << general("Convert", {{"Dimer", 1}}, {{"Prod", 3}}, {"Enz"}, RateForm::MichaelisMenten,
                   false, {1, 0, 4, 0.25, 1})
        << QStringList{"1xDimer"} << QStringList{"3xProd"}
        << "Convert.V*Enz*Dimer/(Convert.Km + Dimer)";
    QTest::newRow("expression over a parameter and time")
        << general("Pulse", {}, {{"Prod", 1}}, {"Enz"}, RateForm::Expression, false,
                   {1, 0, 1, 1, 1}, "kcat*Enz*exp(-time/100)")
        << QStringList{} << QStringList{"1xProd"} << "kcat*Enz*exp((-time)/100)";
}

void TestGeneralWindow::dialogRequestReachesModel()
{
    QFETCH(ReactionRequest, request);
    QFETCH(QStringList, reactants);
    QFETCH(QStringList, products);
    QFETCH(QString, rate);

    generalDialog dialog({"Mono", "Dimer", "Enz", "Prod"}, {{"kcat"}, {}});
    dialog.setLawPreviewer([this](const ReactionRequest &shown) {
        LawPreview preview;
        preview.law = manager->reactionLaw({}, shown, &preview.problem);
        return preview;
    });
    connect(&dialog, &generalDialog::addGeneralRequestFromDia, &window->contract(),
            &WindowContract::addReactionRequestFromUi);
    typeInto(dialog, request);
    // The rate shown is the one the model will integrate.
    QCOMPARE(dialog.findChild<QLabel *>("rate_used")->text(), rate);
    QTest::mouseClick(dialog.findChild<QPushButton *>("button_add_reaction"), Qt::LeftButton);

    const Reaction *stored = manager->findReaction(entityNameOf(request.name));
    QVERIFY(stored);
    QCOMPARE(stored->type, GeneralType);
    QCOMPARE(shares(stored->reactants), reactants);
    QCOMPARE(shares(stored->products), products);
    QCOMPARE(widenAll([&] {
                 std::vector<string> names;
                 for (const Species &s : stored->modifiers)
                     names.push_back(s.getName());
                 return names;
             }()),
             widenAll(request.modifiers));
    QCOMPARE(stored->reversible, request.reversible);
    QCOMPARE(stored->form, request.form);
    QCOMPARE(widen(stored->law), widen(request.law));
    for (size_t i = 0; i < request.constants.size(); ++i)
        if (generalConstantUsed(request.form, request.reversible, i))
            QCOMPARE(stored->constants[i], request.constants[i]);
    QCOMPARE(manager->reactionLaw(*stored), rate);
    // Editing it shows what is stored.
    generalDialog shown({"Mono", "Dimer", "Enz", "Prod"}, {{"kcat"}, {}});
    shown.fillFrom(*stored);
    QCOMPARE(shown.request().reactants, request.reactants);
    QCOMPARE(shown.request().products, request.products);
    QCOMPARE(shown.request().modifiers, request.modifiers);
}

void TestGeneralWindow::lawCheckNamesWhereItFails_data()
{
    QTest::addColumn<QString>("law");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fine") << "kcat*Mono^2" << "The law reads well.";
    QTest::newRow("stray operator") << "Mono + * Dimer"
                                    << "at character 8: expected a number, a name or \"(\", found \"*\"";
    QTest::newRow("open parenthesis") << "kcat*(Mono" << "at character 11: expected \")\", found the end";
    QTest::newRow("species not taking part")
        << "kcat*Prod" << "The law reads Prod, which is no participant, parameter or compartment.";
}

void TestGeneralWindow::lawCheckNamesWhereItFails()
{
    QFETCH(QString, law);
    QFETCH(QString, shown);
    generalDialog dialog({"Mono", "Dimer", "Enz", "Prod"}, {{"kcat"}, {}});
    typeInto(dialog, general("Law", {{"Mono", 1}}, {{"Dimer", 1}}, {}, RateForm::Expression,
                             false, {}, narrow(law)));
    QCOMPARE(dialog.findChild<QLabel *>("law_check")->text(), shown);
}

// A dimerisation and an enzyme's transport into a compartment of a quarter
// of the volume: the equations written out by hand, the transport's gain
// four times its loss; their values at the start computed by hand.
void TestGeneralWindow::equationsOfSmallNetwork()
{
    Compartment nucleus;
    nucleus.name = "nucleus";
    nucleus.volume = 0.25;
    require(manager->addCompartment(nucleus));
    require(manager->setSpeciesCompartment("Prod", "nucleus"));
    emit window->contract().addReactionRequestFromUi(
        general("Pair", {{"Mono", 2}}, {{"Dimer", 1}}, {}, RateForm::MassAction, false,
                {0.5, 0, 1, 1, 1}));
    emit window->contract().addReactionRequestFromUi(
        general("Move", {{"Dimer", 1}}, {{"Prod", 1}}, {"Enz"}, RateForm::MichaelisMenten, false,
                {1, 0, 3, 0.5, 1}));
    SystemRequest system;
    system.name = "Net";
    system.reactions = {"Pair", "Move"};
    system.simulation_time = 100;
    system.step_time = 1;
    emit window->contract().keepSystemRequestFromUi(system);
    QVERIFY(manager->model().findSystem("Net"));

    const QStringList expected{
        "d[Mono]/dt = -2*Pair.kf*Mono*Mono",
        "d[Dimer]/dt = Pair.kf*Mono*Mono - Move.V*Enz*Dimer/(Move.Km + Dimer)",
        "d[Prod]/dt = 4*Move.V*Enz*Dimer/(Move.Km + Dimer)",
        "d[Enz]/dt = 0 (held at 1)",
        "",
        "where",
        "  Move.Km = 0.5",
        "  Move.V = 3",
        "  Pair.kf = 0.5",
    };
    EquationsView &view = window->equationsView();
    view.chooseSystem("Net");
    // Exported as shown, written in the background.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QSignalSpy saved(&view, &EquationsView::saved);
    view.exportTo(folder.filePath("Net.txt"));
    QVERIFY(saved.wait(5000));
    QCOMPARE(saved.first().at(1).toString(), QString());
    QFile written(folder.filePath("Net.txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), view.text());
    QStringList lines = view.text().split('\n', Qt::SkipEmptyParts);
    QStringList wanted = expected;
    wanted.removeAll(QString());
    lines.sort();
    wanted.sort();
    QCOMPARE(lines, wanted);

    // The preview's own right-hand side at the start: Mono -2*0.5,
    // Dimer 0.5 - 3*1*1/1.5, Prod 4*2.
    const kinetics::BuildResult built =
        kinetics::networkOf(manager->model(), *manager->model().findSystem("Net"));
    QVERIFY2(built.ok(), qPrintable(built.error));
    const std::vector<double> y = built.network.initialState();
    std::vector<double> dydt(y.size());
    built.network.derivatives(y.data(), dydt.data());
    const std::map<std::string, double> by_hand{{"Mono", -1.0}, {"Dimer", -1.5}, {"Prod", 8.0},
                                                {"Enz", 0.0}};
    for (const auto &[name, rate] : by_hand)
        QCOMPARE(dydt[*built.network.stateIndex(name)], rate);
}

void TestGeneralWindow::rateLawOfEachKind_data()
{
    QTest::addColumn<ReactionRequest>("request");
    QTest::addColumn<QString>("rate");
    ReactionRequest binding;
    binding.type = ComplexationType;
    binding.name = "Bind";
    binding.inputs = {"Mono", "Enz"};
    binding.product = "Dimer";
    QTest::newRow("irreversible binding") << binding << "Bind.kp1*Mono*Enz";
    binding.constants = {1, 0.01, 0.5};
    QTest::newRow("reversible binding") << binding << "Bind.kp1*Mono*Enz; Bind.km1*Dimer";
    QTest::newRow("reversible mass action")
        << general("Pair", {{"Mono", 2}}, {{"Dimer", 1}, {"Enz", 1}}, {}, RateForm::MassAction,
                   true)
        << "Pair.kf*Mono*Mono - Pair.kr*Dimer*Enz";
    QTest::newRow("degradation") << general("Decay", {{"Prod", 1}}, {}) << "Decay.kf*Prod";
}

// The text a reaction's row shows as its tooltip.
void TestGeneralWindow::rateLawOfEachKind()
{
    QFETCH(ReactionRequest, request);
    QFETCH(QString, rate);
    emit window->contract().addReactionRequestFromUi(request);
    const Reaction *stored = manager->findReaction(entityNameOf(request.name));
    QVERIFY(stored);
    QCOMPARE(manager->reactionLaw(*stored), rate);
}

// Add, edit, rename (the law follows) and remove with dependants, each one
// step that undo takes back and redo makes again.
void TestGeneralWindow::parameterEditsUndoAndRedo()
{
    ParametersPanel &panel = window->parametersPanel();
    QUndoStack &stack = *manager->undoStack();
    const Model &model = manager->model();
    emit window->contract().addReactionRequestFromUi(
        general("Spend", {{"Mono", 1}}, {}, {}, RateForm::Expression, false, {}, "kcat*Mono"));
    QVERIFY(model.findReaction(entityNameOf("Spend")));
    const int start = stack.index();

    Parameter kdeg;
    kdeg.name = "kdeg";
    kdeg.value = 0.3;
    kdeg.maximum = 10;
    kdeg.description = "loss";
    require(panel.addParameter(kdeg));
    QVERIFY(model.findParameter("kdeg"));
    kdeg.value = 7;
    require(panel.editParameter("kdeg", kdeg));
    QCOMPARE(model.findParameter("kdeg")->value, 7.0);
    require(panel.renameParameter("kcat", "kcut"));
    QVERIFY(!model.findParameter("kcat"));
    QCOMPARE(widen(model.findReaction(entityNameOf("Spend"))->law), QString("kcut*Mono"));
    // Out of its range: refused, nothing changes.
    kdeg.value = 11;
    QVERIFY(!panel.editParameter("kdeg", kdeg).isEmpty());
    QCOMPARE(model.findParameter("kdeg")->value, 7.0);
    require(panel.removeParameter("kcut"));
    QVERIFY(!model.findParameter("kcut"));
    QVERIFY(!model.findReaction(entityNameOf("Spend")));
    QCOMPARE(stack.index(), start + 4);

    stack.undo(); // the removal
    QCOMPARE(widen(model.findReaction(entityNameOf("Spend"))->law), QString("kcut*Mono"));
    stack.undo(); // the rename
    QCOMPARE(widen(model.findReaction(entityNameOf("Spend"))->law), QString("kcat*Mono"));
    QCOMPARE(model.findParameter("kcat")->value, 2.5);
    stack.undo(); // the edit
    QCOMPARE(model.findParameter("kdeg")->value, 0.3);
    QCOMPARE(widen(model.findParameter("kdeg")->description), QString("loss"));
    stack.undo(); // the addition
    QVERIFY(!model.findParameter("kdeg"));
    stack.redo();
    stack.redo();
    QCOMPARE(model.findParameter("kdeg")->value, 7.0);
    stack.redo();
    stack.redo();
    QVERIFY(!model.findReaction(entityNameOf("Spend")));
    QVERIFY(!model.findParameter("kcut"));
    // The panel's table follows the model.
    auto *table = panel.findChild<QTableWidget *>("parameters");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QString("kdeg"));
    QCOMPARE(table->item(0, 1)->text(), QString("7"));
}

// A new species goes into the compartment chosen in one step; the modify
// dialog moves it back into the default one.
void TestGeneralWindow::speciesDialogsPlaceSpeciesInCompartments()
{
    Compartment nucleus;
    nucleus.name = "nucleus";
    nucleus.volume = 0.25;
    require(manager->addCompartment(nucleus));
    QUndoStack &stack = *manager->undoStack();
    const int start = stack.index();

    addSpeciesDialog add;
    add.offerCompartments({"nucleus"});
    connect(&add, &addSpeciesDialog::addSpeciesInRequestFromDia, manager.get(), &Manager::addSpeciesIn);
    add.findChild<QLineEdit *>("nameToAdd")->setText("Inside");
    add.findChild<QComboBox *>("compartment")->setCurrentIndex(1);
    QTest::mouseClick(add.findChild<QPushButton *>("addButton"), Qt::LeftButton);
    const Species *inside = manager->findSpecies("Inside");
    QVERIFY(inside);
    QCOMPARE(widen(inside->getCompartment()), QString("nucleus"));
    QCOMPARE(manager->model().volumeOf(*inside), 0.25);
    QCOMPARE(stack.index(), start + 1);

    modifySpeciesDial modify(nullptr, "Inside", "1");
    modify.offerCompartments({"nucleus"}, "nucleus");
    QCOMPARE(modify.findChild<QComboBox *>("compartment")->currentText(), QString("nucleus"));
    connect(&modify, &modifySpeciesDial::modifySpeciesRequestFromDia, &window->contract(),
            &WindowContract::modifySpeciesRequestFromUi);
    connect(&modify, &modifySpeciesDial::compartmentRequestFromDia, this,
            [this](const string &name, const string &compartment) {
                require(manager->setSpeciesCompartment(name, compartment));
            });
    modify.findChild<QComboBox *>("compartment")->setCurrentIndex(0);
    QTest::mouseClick(modify.findChild<QPushButton *>("modifyButton"), Qt::LeftButton);
    QCOMPARE(widen(manager->findSpecies("Inside")->getCompartment()), QString());
    stack.undo();
    QCOMPARE(widen(manager->findSpecies("Inside")->getCompartment()), QString("nucleus"));
}

// Through the window's own paths: the reaction choice, the dialog, the
// reactions list's Edit, and undo.
void TestGeneralWindow::windowAddsEditsAndUndoesGeneralReaction()
{
    const ReactionRequest typed =
        general("Pair", {{"Mono", 2}}, {{"Dimer", 1}}, {}, RateForm::MassAction, false,
                {0.5, 0, 1, 1, 1});
    driver->then<QInputDialog>([](QInputDialog &choice) { widget_steps::chooseItem(choice, "General"); });
    driver->then<generalDialog>([&](generalDialog &dialog) {
        typeInto(dialog, typed);
        widget_steps::press(dialog, "button_add_reaction");
    });
    widget_steps::press(*window, "add_reactions");
    QVERIFY(driver->allStepsTaken());
    const Reaction *stored = manager->findReaction(entityNameOf("Pair"));
    QVERIFY(stored);
    QCOMPARE(stored->constants[0], 0.5);

    driver->then<generalDialog>([](generalDialog &dialog) {
        // The dialog shows the stored reaction; the user makes it reversible.
        QCOMPARE(dialog.request().reactants, (std::vector<Share>{{"Mono", 2}}));
        widget_steps::child<QCheckBox>(dialog, "reversible")->setChecked(true);
        widget_steps::child<QDoubleSpinBox>(dialog, "doubleSpinBox_kr")->setValue(0.25);
        widget_steps::press(dialog, "button_add_reaction");
    });
    widget_steps::pick(*window, "Reactions_list", "Pair", "edit_reaction");
    QVERIFY(driver->allStepsTaken());
    stored = manager->findReaction(entityNameOf("Pair"));
    QVERIFY(stored->reversible);
    QCOMPARE(stored->constants[1], 0.25);
    QCOMPARE(manager->reactionLaw(*stored), QString("Pair.kf*Mono*Mono - Pair.kr*Dimer"));

    manager->undoStack()->undo();
    stored = manager->findReaction(entityNameOf("Pair"));
    QVERIFY(!stored->reversible);
    QCOMPARE(manager->reactionLaw(*stored), QString("Pair.kf*Mono*Mono"));
}

QTEST_MAIN(TestGeneralWindow)
#include "tst_general_window.moc"
