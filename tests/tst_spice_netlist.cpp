#include "support/share_texts.h"
#include "generate/spice_netlist.h"
#include "support/network_fixture.h"

#include <QtTest>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// A circuit as a set of statements: continuation lines joined, blanks
// collapsed, lower case; the title and the order of statements (other than
// inside one subcircuit, whose lines stay together) do not matter.
std::multiset<std::string> statements(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) { // the title
            first = false;
            continue;
        }
        std::string folded;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            folded += (folded.empty() ? "" : " ") + word;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (folded.empty() || folded[0] == '*')
            continue;
        if (folded[0] == '+' && !lines.empty())
            lines.back() += " " + folded.substr(1);
        else
            lines.push_back(folded);
    }
    std::multiset<std::string> out;
    std::string block;
    for (const std::string &l : lines) {
        if (l.rfind(".subckt", 0) == 0)
            block = l;
        else if (!block.empty()) {
            block += " | " + l;
            if (l.rfind(".ends", 0) == 0) {
                out.insert(block);
                block.clear();
            }
        } else {
            out.insert(l);
        }
    }
    return out;
}

} // namespace

class TestSpiceNetlist : public QObject
{
    Q_OBJECT

private slots:
    void escapedNames_data();
    void escapedNames();
    void noTwoNamesClash();
    void handWrittenBinding_data();
    void handWrittenBinding();
    void transcriptionCurrent_data();
    void transcriptionCurrent();
    void switchesRampOverTheirEdge();
};

void TestSpiceNetlist::escapedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("lower") << "gfp" << "gfp";
    QTest::newRow("upper") << "LuxR" << "_lux_r";
    QTest::newRow("underscore") << "a_b" << "a__b";
    QTest::newRow("digits") << "x12" << "x12";
    QTest::newRow("other byte") << "a.b" << "a_046b";
    QTest::newRow("latin-1") << QString::fromLatin1("\xe9") << "_233";
}

void TestSpiceNetlist::escapedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, escaped);
    QCOMPARE(QString::fromStdString(spice_netlist::escaped(name.toLatin1().toStdString())),
             escaped);
}

// Names that differ in case, in underscores, or that look like another's
// escape, and the names of every kind, never meet once SPICE folds case.
void TestSpiceNetlist::noTwoNamesClash()
{
    const std::vector<std::string> names = {
        "a",     "A",      "a_",   "_a",    "a__",   "A_",  "_A",  "mRNA_X", "mrna_x", "MRNA_X",
        "a_065", "aA",     "a_a",  "a__a",  "x",     "s_x", "S_x", "r_x",    "c",      "v",
        "b1",    "bloss_", "clock", "t",    "t_clock", "x_y", "X_Y", "a.b",  "a_046b", "a\xe9",
    };
    using Form = std::string (*)(const std::string &);
    const Form forms[] = {spice_netlist::node,     spice_netlist::capacitor,
                          spice_netlist::source,   spice_netlist::loss,
                          spice_netlist::subcircuit, spice_netlist::instance};
    std::set<std::string> seen = {spice_netlist::kStartNode, spice_netlist::kStartSource};
    for (Form form : forms)
        for (const std::string &n : names) {
            std::string made = form(n);
            for (char c : made)
                QVERIFY2((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_',
                         made.c_str());
            std::transform(made.begin(), made.end(), made.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            QVERIFY2(seen.insert(made).second, made.c_str());
        }
}

void TestSpiceNetlist::handWrittenBinding_data()
{
    QTest::addColumn<double>("km1");
    QTest::addColumn<QString>("unbinding"); // the subcircuit's lines after the binding's
    QTest::newRow("irreversible") << 0.0 << QString();
    // The complex comes apart at 0.25*[complex], back into both partners.
    QTest::newRow("reversible")
        << 0.25
        << "g2_unbinding_1 s__lux_r___a_h_l 0 s__lux_r___a_h_l 0 0.25\n"
           "g2_unbinding_2 0 s__lux_r s__lux_r___a_h_l 0 0.25\n"
           "g2_unbinding_3 0 s__a_h_l s__lux_r___a_h_l 0 0.25\n";
}

// Written by hand from the electrical analogy: LuxR + AHL -> LuxR_AHL at
// kp1 = 2, the complex lost at 0.5, both partners stored (a bound species
// is), starting at 1.5 and 3; 1 s samples over 4 s. The binding's law is
// evaluated once, as the voltage of a node of its own across 1 ohm, and
// carried to each partner by a unit-gain controlled source; a constant
// times one concentration is a controlled source of that gain.
void TestSpiceNetlist::handWrittenBinding()
{
    QFETCH(double, km1);
    QFETCH(QString, unbinding);
    const std::string oracle = R"(* hand-written
.subckt r_bind s__lux_r s__a_h_l s__lux_r___a_h_l
b1_binding 0 f1_binding i=2*v(s__lux_r)*v(s__a_h_l)
r1_binding f1_binding 0 1
g1_binding_1 s__lux_r 0 f1_binding 0 1
g1_binding_2 s__a_h_l 0 f1_binding 0 1
g1_binding_3 0 s__lux_r___a_h_l f1_binding 0 1
)" + unbinding.toStdString() + R"(.ends r_bind
x_bind s__lux_r s__a_h_l s__lux_r___a_h_l r_bind
c__lux_r s__lux_r 0 1
c__a_h_l s__a_h_l 0 1
c__lux_r___a_h_l s__lux_r___a_h_l 0 1
gloss__lux_r___a_h_l_1 s__lux_r___a_h_l 0 s__lux_r___a_h_l 0 0.5
vstart t_start 0 pwl(0 0 1e-04 0 4 0)
.ic v(s__lux_r)=1.5 v(s__a_h_l)=3 v(s__lux_r___a_h_l)=0
.options method=gear reltol=1e-07 vntol=3e-12 chgtol=3e-06 abstol=1e-15 trtol=1
.tran 1 4
.end
)";
    const kinetics::Network network = fixture::System()
                                          .species("LuxR", 1.5)
                                          .species("AHL", 3.0)
                                          .species("LuxR_AHL", 0.0)
                                          .complex("bind", {"LuxR", "AHL"}, "LuxR_AHL", 2.0, 0.5,
                                                   km1)
                                          .times(1.0, 4.0)
                                          .network();
    const spice_netlist::Netlist written = spice_netlist::write(network, "Sense");
    const auto expected = statements(oracle);
    const auto actual = statements(written.text());
    for (const std::string &s : expected)
        QVERIFY2(actual.count(s) == expected.count(s),
                 ("missing: " + s + "\nin:\n" + written.text()).c_str());
    for (const std::string &s : actual)
        QVERIFY2(expected.count(s) == actual.count(s), ("extra: " + s).c_str());
    const std::vector<std::string> nodes = {"s__lux_r", "s__a_h_l", "s__lux_r___a_h_l"};
    QCOMPARE(written.nodes, nodes);
}

// The transcription term of a gene with activators, repressors, both or
// neither, as the kinetics state it: ktr*(a + share of each group), into the
// messenger, or into the protein itself for a one-step gene. Each share and
// its argument are the voltages of nodes of their own (behavioural sources
// across 1 ohm), and a group of several is summed first on a node of
// unit-gain sources.
void TestSpiceNetlist::transcriptionCurrent_data()
{
    QTest::addColumn<QStringList>("activators");
    QTest::addColumn<QStringList>("repressors");
    QTest::addColumn<QStringList>("lines"); // the flux's elements, with its own current last
    QTest::addColumn<bool>("one_step");
    // The share's argument is a node too, so that its logarithm is taken once.
    const auto share = [](int k, const QString &sum, const QString &n) {
        const QString u = QStringLiteral("u1_transcription_%1").arg(k);
        const QString w = QStringLiteral("w1_transcription_%1").arg(k);
        return QStringList{QStringLiteral("b1_transcription_u%1 0 ").arg(k) + u + " i="
                               + share_texts::spiceArgument(sum, "0.5", n),
                           QStringLiteral("r1_transcription_u%1 ").arg(k) + u + " 0 1",
                           QStringLiteral("b1_transcription_w%1 0 ").arg(k) + w + " i="
                               + share_texts::spiceOfArgument("v(" + u + ")"),
                           QStringLiteral("r1_transcription_w%1 ").arg(k) + w + " 0 1"};
    };
    const QString into = "b1_transcription_1 0 %1 i=";
    QTest::newRow("activated") << QStringList{"a"} << QStringList{}
                               << share(1, "v(s_a)", "2")
                                      + QStringList{into + "0.1*(0.01+v(w1_transcription_1))"}
                               << false;
    QTest::newRow("repressed") << QStringList{} << QStringList{"r"}
                               << share(1, "v(s_r)", "-2")
                                      + QStringList{into + "0.1*(0.01+v(w1_transcription_1))"}
                               << false;
    const QStringList both =
        share(1, "v(s_a)", "2") + share(2, "v(s_r)", "-2")
        + QStringList{into + "0.1*(0.01+v(w1_transcription_1)*v(w1_transcription_2))"};
    QTest::newRow("both") << QStringList{"a"} << QStringList{"r"} << both << false;
    QTest::newRow("two activators")
        << QStringList{"a", "r"} << QStringList{}
        << QStringList{"g1_transcription_l1_1 0 l1_transcription_1 s_a 0 1",
                       "g1_transcription_l1_2 0 l1_transcription_1 s_r 0 1",
                       "r1_transcription_l1 l1_transcription_1 0 1"}
               + share(1, "v(l1_transcription_1)", "2")
               + QStringList{into + "0.1*(0.01+v(w1_transcription_1))"}
        << false;
    QTest::newRow("constitutive") << QStringList{} << QStringList{}
                                  << QStringList{into + "0.1*(0.01+1)"} << false;
    QTest::newRow("one-step, both") << QStringList{"a"} << QStringList{"r"} << both << true;
    QTest::newRow("one-step constitutive") << QStringList{} << QStringList{}
                                           << QStringList{into + "0.1*(0.01+1)"} << true;
}

void TestSpiceNetlist::transcriptionCurrent()
{
    QFETCH(QStringList, activators);
    QFETCH(QStringList, repressors);
    QFETCH(QStringList, lines);
    QFETCH(bool, one_step);
    fixture::Names a, r;
    for (const QString &x : activators)
        a.push_back(x.toStdString());
    for (const QString &x : repressors)
        r.push_back(x.toStdString());
    fixture::System system;
    system.species("a", 1.0).species("r", 1.0).species("p");
    if (one_step)
        system.oneStepGene("g", a, r, "p");
    else
        system.gene("g", a, r, "p");
    const std::string text = spice_netlist::write(system.network(), "S").text();
    const QString into = one_step ? "s_p" : "s_m_r_n_a__p";
    QString block;
    for (const QString &line : lines)
        block += QString(line).replace("%1", into) + "\n";
    QVERIFY2(text.find(block.toStdString()) != std::string::npos,
             qPrintable("missing:\n" + block + "in:\n" + QString::fromStdString(text)));
    // No messenger, so nothing translates: the protein's own node is fed.
    QCOMPARE(text.find("translation") == std::string::npos, one_step);
}

// Two driven species over 4 s in 1 s samples: the first switches at 2 s, the
// second at 1, 2 and 3 s (by hand from the test bench's binary count). Each
// switch ramps from its time to a microsecond (1e-6 of a step) later, so
// every corner is a distinct, increasing time that ngspice's parser keeps.
void TestSpiceNetlist::switchesRampOverTheirEdge()
{
    fixture::System system;
    system.species("a", 1.0).species("b", 1.0).species("p");
    system.gene("g", {"a"}, {"b"}, "p");
    system.drive({"a", "b"}, {{0.25, 4.0, true}, {0.5, 3.0, false}});
    system.times(1.0, 4.0);
    const std::string text = spice_netlist::write(system.network(), "S").text();
    const std::string a = "v_a s_a 0 pwl(0 4 2 4 2.000001 0.25 4 0.25)\n";
    const std::string b =
        "v_b s_b 0 pwl(0 0.5 1 0.5 1.000001 3 2 3 2.000001 0.5 3 0.5 3.000001 3 4 3)\n";
    QVERIFY2(text.find(a) != std::string::npos, text.c_str());
    QVERIFY2(text.find(b) != std::string::npos, text.c_str());
}

QTEST_GUILESS_MAIN(TestSpiceNetlist)
#include "tst_spice_netlist.moc"
