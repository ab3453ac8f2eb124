// Documents shaped to make a reader's work grow faster than the document:
// long chains of assignments, cycles, many species, submodels that instance
// each other. Each is read to the right values or refused with its reason.
#include "io/sbml_import.h"
#include "model/constants.h"
#include "support/sbml_forms.h"

#include <QtTest>

#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <random>

using sbml_forms::Document;

Q_DECLARE_METATYPE(sbml_forms::Document)

namespace {

// A protein P made at rate q0 under repression by R (K = 0.5, n = 2), lost
// at kd = 0.3.
Document repressedGene()
{
    Document d;
    d.species = {{"P", 0.1}, {"R", 0.5}};
    d.parameters = {{"K", 0.5}, {"n", 2}, {"kd", 0.3}};
    d.reactions.push_back({"make", {}, {"P"}, {"R"}, "cell * q0 * K^n / (K^n + R^n)", {}, false});
    d.reactions.push_back({"lose", {"P"}, {}, {}, "cell * kd * P", {}, false});
    return d;
}

double constantOf(const Reaction &r, const char *key)
{
    const auto &table = constants::synthesis();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, key) == 0)
            return r.constants.at(i);
    qFatal("no constant %s", key);
}

std::string q(int i)
{
    return "q" + std::to_string(i);
}

enum class Link { Assignment, Rule, Alternating };

// q_i = q_(i+1) + step for i < length, q_length = last, the links listed
// from q0 down or from the end up.
Document chain(int length, double step, double last, Link link, bool from_the_end)
{
    Document d = repressedGene();
    d.parameters.push_back({q(length), last});
    for (int k = 0; k < length; ++k) {
        const int i = from_the_end ? length - 1 - k : k;
        d.parameters.push_back({q(i), 0.0});
        const std::pair<std::string, std::string> formula{
            q(i), q(i + 1) + " + " + QString::number(step, 'g', 17).toStdString()};
        const bool rule = link == Link::Rule || (link == Link::Alternating && i % 2 == 1);
        (rule ? d.rules : d.assignments).push_back(formula);
    }
    return d;
}

// A hierarchical document: the top model instances d0, and each definition
// d_i instances d_(i+1) `width` times, `depth` definitions in all.
QByteArray instancing(int depth, int width, bool back_to_the_top)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" "
                      "xmlns:comp=\"http://www.sbml.org/sbml/level3/version1/comp/version1\" "
                      "level=\"3\" version=\"1\" comp:required=\"true\">\n"
                      "<model id=\"top\"><comp:listOfSubmodels><comp:submodel comp:id=\"a\" "
                      "comp:modelRef=\"d0\"/></comp:listOfSubmodels></model>\n"
                      "<comp:listOfModelDefinitions>\n";
    for (int i = 0; i < depth; ++i) {
        text += "<comp:modelDefinition id=\"d" + QByteArray::number(i)
                + "\"><listOfCompartments><compartment id=\"cell\" size=\"1\" "
                  "spatialDimensions=\"3\" constant=\"true\"/></listOfCompartments>"
                  "<listOfSpecies><species id=\"S\" compartment=\"cell\" "
                  "initialConcentration=\"1\" hasOnlySubstanceUnits=\"false\" "
                  "boundaryCondition=\"false\" constant=\"false\"/></listOfSpecies>";
        const bool last = i + 1 == depth;
        if (!last || back_to_the_top) {
            text += "<comp:listOfSubmodels>";
            const QByteArray next = last ? "d0" : "d" + QByteArray::number(i + 1);
            for (int k = 0; k < width; ++k)
                text += "<comp:submodel comp:id=\"s" + QByteArray::number(k)
                        + "\" comp:modelRef=\"" + next + "\"/>";
            text += "</comp:listOfSubmodels>";
        }
        text += "</comp:modelDefinition>\n";
    }
    return text + "</comp:listOfModelDefinitions>\n</sbml>\n";
}

} // namespace

class TestSbmlBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chainsResolve_data();
    void chainsResolve();
    void cyclesAreRefused_data();
    void cyclesAreRefused();
    void undeclaredNamesAreRefused_data();
    void undeclaredNamesAreRefused();
    void instancingIsBounded_data();
    void instancingIsBounded();
    void caseVariantsAreNumbered();
};

void TestSbmlBounds::initTestCase()
{
    // A bound that fails shows as a refused allocation, not a machine
    // out of memory. AddressSanitizer reserves its shadow memory as address
    // space far beyond any such limit, so there the limit is left off.
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{rlim_t(4) << 30, rlim_t(4) << 30};
    QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
#endif
}

void TestSbmlBounds::chainsResolve_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<double>("expected"); // q0 = last + length * step

    std::mt19937 random(41);
    const auto logUniform = [&](double low, double high) {
        return std::exp(std::uniform_real_distribution<double>(std::log(low),
                                                               std::log(high))(random));
    };
    struct Row
    {
        const char *name;
        int length;
        Link link;
        bool from_the_end;
    };
    const Row rows[] = {
        {"one assignment", 1, Link::Assignment, false},
        {"200 assignments", 200, Link::Assignment, false},
        {"200 assignments from the end", 200, Link::Assignment, true},
        {"200 rules", 200, Link::Rule, false},
        {"200 rules from the end", 200, Link::Rule, true},
        {"200 alternating", 200, Link::Alternating, true},
        {"3000 rules from the end", 3000, Link::Rule, true},
        {"3000 assignments", 3000, Link::Assignment, false},
    };
    for (const Row &row : rows) {
        const double step = logUniform(1e-4, 1.0);
        const double last = logUniform(1e-6, 1e3);
        QTest::newRow(row.name) << chain(row.length, step, last, row.link, row.from_the_end)
                                << last + row.length * step;
    }
    for (int i = 0; i < 6; ++i) {
        const int length = int(logUniform(1, 2000));
        const double step = logUniform(1e-6, 10.0);
        const double last = logUniform(1e-6, 1e5);
        const Link link = Link(std::uniform_int_distribution<int>(0, 2)(random));
        QTest::addRow("random %d: %d links", i, length)
            << chain(length, step, last, link, i % 2 == 0) << last + length * step;
    }
}

// Each link of the chain is resolved in the order the links read each
// other, whatever order the document lists them in.
void TestSbmlBounds::chainsResolve()
{
    QFETCH(Document, document);
    QFETCH(double, expected);

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(document));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QCOMPARE(imported.report.reactions.size(), std::size_t(0));
    // the production and the loss make one synthesis
    QCOMPARE(imported.model->reactionStore().size(), std::size_t(1));
    const Reaction &made = imported.model->reactionStore().front();
    QVERIFY2(std::abs(constantOf(made, "ktr") - expected) <= 1e-9 * expected,
             qPrintable(QString::number(constantOf(made, "ktr"), 'g', 17)));
    QCOMPARE(constantOf(made, "Kr"), 0.5);
}

void TestSbmlBounds::cyclesAreRefused_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<QString>("members");

    {
        Document d = repressedGene();
        d.parameters.insert(d.parameters.end(), {{"q0", 1}, {"a", 1}, {"b", 1}});
        d.assignments = {{"q0", "a + 1"}, {"a", "b * 2"}, {"b", "q0 - 1"}};
        QTest::newRow("three assignments") << d << "q0 → a → b → q0";
    }
    {
        Document d = repressedGene();
        d.parameters.push_back({"q0", 1});
        d.rules = {{"q0", "2 * q0"}};
        QTest::newRow("a rule of itself") << d << "q0 → q0";
    }
    {
        Document d = repressedGene();
        d.parameters.insert(d.parameters.end(), {{"q0", 1}, {"a", 1}});
        d.assignments = {{"q0", "a + 1"}};
        d.rules = {{"a", "q0 / 2"}};
        QTest::newRow("an assignment and a rule") << d << "q0 → a → q0";
    }
    {
        // a reaction's identifier stands for its rate
        Document d = repressedGene();
        d.parameters.push_back({"q0", 1});
        d.rules = {{"q0", "make + 1"}};
        QTest::newRow("a law and a rule") << d << "q0 → make → q0";
    }
    {
        Document d = repressedGene();
        d.parameters.push_back({"q0", 1});
        d.functions = {{"f", "lambda(x, g(x) + 1)"}, {"g", "lambda(y, f(y) * 2)"}};
        d.assignments = {{"q0", "f(2)"}};
        QTest::newRow("two functions") << d << "f → g → f";
    }
    {
        Document d = repressedGene();
        d.parameters.push_back({"q0", 1});
        for (int i = 1; i < 40; ++i)
            d.parameters.push_back({q(i), 1});
        for (int i = 0; i < 40; ++i)
            d.assignments.push_back({q(i), q((i + 1) % 40) + " + 1"});
        QTest::newRow("forty assignments")
            << d << "q0 → q1 → q2 → q3 → q4 → q5 → q6 → q7 → q8 → q9 → q10 → q11 → … (29 more)";
    }
}

// A cycle is refused with its members named in the order they read each
// other, starting from the first the document defines.
void TestSbmlBounds::cyclesAreRefused()
{
    QFETCH(Document, document);
    QFETCH(QString, members);

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(document));

    QVERIFY(!imported.ok());
    QVERIFY2(imported.error.contains("read each other in a cycle: " + members + "."),
             qPrintable(imported.error));
    QVERIFY2(imported.error.startsWith("line "), qPrintable(imported.error));
}

void TestSbmlBounds::undeclaredNamesAreRefused_data()
{
    QTest::addColumn<int>("species"); // beyond a few thousand, Tolvane checks the names
    QTest::addColumn<QString>("shape");

    for (const int species : {2, 8000})
        for (const char *shape : {"reactant", "law", "assignment", "rule", "definition"})
            QTest::addRow("%s, %d species", shape, species) << species << shape;
}

// Whichever checks a document's size calls for, a name that nothing
// declares is refused.
void TestSbmlBounds::undeclaredNamesAreRefused()
{
    QFETCH(int, species);
    QFETCH(QString, shape);

    Document d = repressedGene();
    d.parameters.push_back({"q0", 1});
    for (int i = 2; i < species; ++i)
        d.species.push_back({"S" + std::to_string(i), 1.0});
    if (shape == "reactant")
        d.reactions[1].reactants = {"P", "ghost"};
    else if (shape == "law")
        d.reactions[1].law = "cell * kd * P * ghost";
    else if (shape == "assignment")
        d.assignments = {{"q0", "ghost + 1"}};
    else if (shape == "rule")
        d.rules = {{"q0", "ghost * 2"}};
    else {
        d.functions = {{"f", "lambda(x, x * ghost(x))"}};
        d.assignments = {{"q0", "f(2)"}};
    }
    const std::string text = sbml_forms::text(d);

    const sbml_import::Import imported = sbml_import::parse(text);

    QVERIFY(!imported.ok());
    QVERIFY2(imported.error.contains("ghost"), qPrintable(imported.error));
    QVERIFY2(imported.error.startsWith("line "), qPrintable(imported.error));
}

void TestSbmlBounds::instancingIsBounded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason"); // a regular expression; empty: read

    // d_i instanced twice by d_(i-1): 2^i copies of it, 2^depth - 1 in all
    QTest::newRow("a diamond 20 deep") << instancing(20, 2, false)
                                       << "instance each other more than 16 levels deep";
    QTest::newRow("a chain 17 deep") << instancing(17, 1, false)
                                     << "instance each other more than 16 levels deep";
    QTest::newRow("a chain 16 deep") << instancing(16, 1, false) << "";
    // 2^13 - 1 copies of a definition of five elements
    QTest::newRow("a diamond 13 deep") << instancing(13, 2, false)
                                       << "would flatten into \\d+ elements, more than the 25000 "
                                          "Tolvane reads";
    QTest::newRow("a diamond 8 deep") << instancing(8, 2, false) << "";
    QTest::newRow("30 instances of one definition") << instancing(1, 30, false) << "";
    QTest::newRow("a cycle") << instancing(3, 1, true)
                             << "its model definitions instance each other in a cycle: "
                                "d0 → d1 → d2 → d0";
}

// The copies flattening would make are counted over the definitions before
// any is made; beyond the bounds the document is refused with the reason.
void TestSbmlBounds::instancingIsBounded()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);

    const sbml_import::Import imported = sbml_import::parse(text.toStdString());

    if (reason.isEmpty()) {
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        QVERIFY(!imported.model->speciesStore().empty());
        return;
    }
    QVERIFY(!imported.ok());
    QVERIFY2(imported.error.contains(QRegularExpression(reason)), qPrintable(imported.error));
}

// Species whose names differ only in letter case are told apart by the
// first free suffix: _sp, then _1, _2, ... on the same base.
void TestSbmlBounds::caseVariantsAreNumbered()
{
    Document d;
    for (const char *id : {"Ab", "aB", "AB", "ab", "ab_sp_x"})
        d.species.push_back({id, 1.0});

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QStringList names;
    for (const Species &s : imported.model->speciesStore())
        names << QString::fromStdString(s.getName());
    QCOMPARE(names, QStringList({"Ab", "aB_sp", "AB_1", "ab_2", "ab_sp_x"}));
}

QTEST_GUILESS_MAIN(TestSbmlBounds)
#include "tst_sbml_bounds.moc"
