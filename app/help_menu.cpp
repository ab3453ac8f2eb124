#include "app/help_menu.h"

#include "dialogs/message_boxes.h"
#include "generate/paths.h"
#include "model/constants.h"
#include "model/law_expression.h"
#include "model/reaction_type.h"
#include "model/pattern_defaults.h"
#include "model/system_checks.h"
#include "model/value_ranges.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <vector>

namespace {

const int kPageWidth = 620;
const int kPageHeight = 560;

QString escaped(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

// One row per constant; the meanings and units are the constants table's own.
QString constantRows(const std::vector<constants::Constant> &table)
{
    QString rows;
    for (const constants::Constant &constant : table)
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                    .arg(escaped(constant.key),
                         QCoreApplication::translate("constants", constant.meaning).toHtmlEscaped(),
                         QCoreApplication::translate("constants", constant.unit).toHtmlEscaped());
    return rows;
}

// The page's sections, in order: the table of contents links each heading
// through its anchor.
struct Section
{
    const char *anchor;
    const char *title;
};

const Section kUnits{"units", QT_TRANSLATE_NOOP("HelpMenu", "Units")};
const Section kSynthesisConstants{"synthesis",
                                  QT_TRANSLATE_NOOP("HelpMenu", "Synthesis constants")};
const Section kTranscription{"transcription",
                             QT_TRANSLATE_NOOP("HelpMenu", "The transcription term")};
const Section kSynthesisForms{"synthesis-forms",
                              QT_TRANSLATE_NOOP("HelpMenu", "Constitutive and one-step genes")};
const Section kComplexationConstants{"complexation",
                                     QT_TRANSLATE_NOOP("HelpMenu", "Complexation constants")};
const Section kTestBench{"test-bench", QT_TRANSLATE_NOOP("HelpMenu", "The test bench")};
const Section kFiles{"files", QT_TRANSLATE_NOOP("HelpMenu", "Where the files go")};
const Section kGeneral{"general", QT_TRANSLATE_NOOP("HelpMenu", "General reactions")};
const Section kLawText{"law-text", QT_TRANSLATE_NOOP("HelpMenu", "Rate laws as text")};
const Section kParameters{"parameters",
                          QT_TRANSLATE_NOOP("HelpMenu", "Parameters and compartments")};
const Section kSections[] = {kUnits,          kSynthesisConstants,    kTranscription,
                             kSynthesisForms, kComplexationConstants, kTestBench,
                             kFiles,          kGeneral,               kLawText,
                             kParameters};

// The functions a law may call, as the page lists them.
QString functionList()
{
    QStringList names;
    for (const law_expression::Function &f : law_expression::functions())
        names << QStringLiteral("<b>%1</b>(%2)")
                     .arg(escaped(f.name), f.arity == 1 ? QStringLiteral("x")
                                                        : QStringLiteral("a, b"));
    return names.join(QStringLiteral(", "));
}

// The keys of the rows of `table` that `pick` chooses, as the page shows them.
QString keysWhere(const std::vector<constants::Constant> &table,
                  bool (*pick)(const constants::Constant &))
{
    QStringList keys;
    for (const constants::Constant &constant : table)
        if (pick(constant))
            keys << QStringLiteral("<b>%1</b>").arg(escaped(constant.key));
    return keys.join(QStringLiteral(", "));
}

// The key of the row of `table` that sets `generic`, as the page shows it.
QString keyOf(const std::vector<constants::Constant> &table, const char *generic)
{
    for (const constants::Constant &constant : table)
        if (QLatin1String(constant.generic) == QLatin1String(generic))
            return QStringLiteral("<b>%1</b>").arg(escaped(constant.key));
    return QString();
}

QString sectionTitle(const Section &section)
{
    return HelpMenu::tr(section.title).toHtmlEscaped();
}

QString heading(const Section &section)
{
    return QStringLiteral("<h3><a name=\"%1\"></a>%2</h3>")
        .arg(QLatin1String(section.anchor), sectionTitle(section));
}

QString tableOfContents()
{
    QString items;
    for (const Section &section : kSections)
        items += QStringLiteral("<li><a href=\"#%1\">%2</a></li>")
                     .arg(QLatin1String(section.anchor), sectionTitle(section));
    return QStringLiteral("<ul>%1</ul>").arg(items);
}

} // namespace

HelpMenu::HelpMenu(QWidget *parent) : QMenu(tr("&Help"), parent)
{
    setObjectName(QStringLiteral("helpMenu"));
    QAction *about = addAction(tr("&About Tolvane"), this, &HelpMenu::showAbout);
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setMenuRole(QAction::AboutRole);
    QAction *quantities = addAction(tr("&Model quantities"), this, &HelpMenu::showModelQuantities);
    quantities->setObjectName(QStringLiteral("actionModelQuantities"));
}

QString HelpMenu::aboutText()
{
    return tr("Tolvane %1\n\n"
              "Turns a small gene-regulation network (species, syntheses and complexations) "
              "into VHDL-AMS source for an analog mixed-signal simulator: one entity per "
              "reaction, the components they use, a package of natures, a test bench and a "
              "simulator command file.\n\n"
              "Licensed under the Apache License, Version 2.0.")
        .arg(QStringLiteral(TOLVANE_VERSION));
}

QString HelpMenu::modelQuantitiesPage()
{
    const QString generated = QString::fromLatin1(paths::kGeneratedDir);
    QString page = tableOfContents();
    page += heading(kUnits);
    page += tr("<p>Times are in seconds: the simulation time and the step time of a system, "
               "and every rate given per second.</p>"
               "<p>Concentrations are in a unit of your choice: use the same one for every "
               "species' initial value and for the constants measured as a concentration.</p>");
    page += heading(kSynthesisConstants);
    page += QStringLiteral("<table cellpadding=\"3\">%1</table>")
                .arg(constantRows(constants::synthesis()));
    const std::vector<constants::Constant> &synthesis = constants::synthesis();
    const QString transcription = keyOf(synthesis, constants::generic::kTranscriptionRate);
    const QString basal = keyOf(synthesis, constants::generic::kBasalLevel);
    page += heading(kTranscription);
    page += tr("<p>A gene is transcribed at %1 × (%2 + <i>w</i><sub>a</sub> × "
               "<i>w</i><sub>r</sub>), a group without species leaving its share out. "
               "Each share is the Hill share <i>w</i> = 1 / (1 + (<i>K</i>/<i>S</i>)"
               "<sup><i>n</i></sup>): for the activators <i>K</i> = %3 and <i>n</i> = %4, "
               "for the repressors <i>K</i> = %5 and <i>n</i> = %6 (negative).</p>"
               "<p><i>S</i> is the group's summed concentration floored at %7 and raised by "
               "%8: <i>S</i> = max(sum, %7) + %8. The floor keeps a solver's undershoot below "
               "zero from reading as a negative concentration; the addition keeps the share "
               "defined when every regulator of the group is at zero.</p>"
               "<p>Every output computes <i>w</i> the same way, as exp(min(<i>u</i>, 0)) / "
               "(1 + exp(−|<i>u</i>|)) with <i>u</i> = <i>n</i> × (ln <i>S</i> − ln "
               "<i>K</i>): the preview, the VHDL-AMS design, the SPICE netlist and SBML. "
               "No power of <i>K</i>/<i>S</i> is ever formed, so no legal value overflows, "
               "divides by zero or gives a value that is not a number.</p>")
                .arg(transcription, basal, keyOf(synthesis, constants::generic::kActivationThreshold),
                     keyOf(synthesis, constants::generic::kActivationHill),
                     keyOf(synthesis, constants::generic::kRepressionThreshold),
                     keyOf(synthesis, constants::generic::kRepressionHill),
                     QString::number(pattern_defaults::kRegulatorFloor),
                     QString::number(pattern_defaults::kNoDivisionByZero));
    page += heading(kSynthesisForms);
    page += tr("<p><b>Constitutive genes.</b> A synthesis without activators and without "
               "repressors is constitutive: nothing regulates it, and it is transcribed at "
               "%1 × (1 + %2) all the time. Its Hill constants and coefficients have no "
               "effect.</p>"
               "<p><b>Basal expression.</b> A regulated gene fully switched off is still "
               "transcribed at its share %2 of %1; 0 makes the off state exact.</p>")
                .arg(transcription, basal);
    page += tr("<p><b>One-step expression.</b> With <i>Made in one step, without a messenger "
               "RNA</i> checked, the synthesis makes its protein straight at the rate of its "
               "transcription term and loses it at %1; there is no messenger RNA, so %2 do "
               "not apply and keep their defaults. Unchecked, the gene is transcribed into a "
               "messenger RNA, which is translated into the protein.</p>"
               "<p>MicroRNAs act on the messenger RNA, at the rate %3: a one-step synthesis "
               "has none, so it cannot have microRNAs, and the dialog says so before it "
               "refuses one.</p>")
                .arg(QStringLiteral("<b>%1</b>")
                         .arg(escaped(constants::productLoss(synthesis).key)),
                     keysWhere(synthesis,
                               [](const constants::Constant &c) { return c.needs_messenger; }),
                     keyOf(synthesis, constants::generic::kMicroRNARate));
    page += heading(kComplexationConstants);
    page += QStringLiteral("<table cellpadding=\"3\">%1</table>")
                .arg(constantRows(constants::complexation()));
    page += tr("<p><b>Reversible binding.</b> With %1 at 0 the binding is irreversible: the "
               "species bound are only drawn on. Above 0 the complex also comes apart at %1 "
               "times its concentration and gives back each species it binds.</p>")
                .arg(keyOf(constants::complexation(), constants::generic::kUnbindingRate));
    page += heading(kTestBench);
    page += tr("<p>The driven species (those moved to the variable list of the system dialog) "
               "are switched between their low and high levels, together counting through "
               "every combination of off and on over the simulation time; the first one "
               "changes slowest. Each driven species has its own drive levels, set in the "
               "system dialog under the lists: its low level, its high level (0 and 1 unless "
               "set otherwise, each from %1 to %2) and whether it starts high: a species "
               "that starts high begins at its high level and switches from there.</p>"
               "<p>Instead of counting, a driven species can follow a schedule of its own, "
               "chosen beside its levels: a <b>step</b> from its low to its high level at its "
               "start; a <b>pulse</b> at its high level from its start for its width; a "
               "<b>square wave</b> at its high level for its duty (a share between 0 and 1) "
               "of each period, the first from its start; a <b>ramp</b> from its low level "
               "at its start to its high level its width later, linear in between. Starting "
               "high swaps the two levels: a step or a ramp then goes down. Counting species "
               "count among themselves alone. A change at or after the end of the simulation "
               "does not happen, but for a ramp that runs past it.</p>"
               "<p>The preview stops at each change of a schedule: it starts again after a "
               "jump, and follows a ramp's line exactly. The SPICE circuit drives each species "
               "by a piecewise-linear source, a jump a short ramp; the SBML export sets a "
               "jump by an event and a ramp by a rule. Sensitivities and stochastic runs "
               "take every schedule but ramps.</p>"
               "<p>A simulation may last up to %3 seconds (about 116 days) in at most %4 "
               "samples: neither solver bounds time itself, and up to there a time "
               "in double precision still resolves each sample and each change. A VHDL-AMS "
               "simulator that counts femtoseconds in 64 bits reaches only about 9,223 "
               "seconds: set a coarser time resolution in it for a longer test bench.</p>"
               "<p>A driven species follows its drive alone, whatever reaction of the system "
               "makes it: it is neither stored nor lost, and what the reactions make or draw "
               "of it comes from the drive. Every other species that no reaction of the "
               "system produces is held at its initial value.</p>")
                .arg(QString::number(value_ranges::kInitialValue.minimum, 'g', 15),
                     QString::number(value_ranges::kInitialValue.maximum, 'g', 15),
                     QString::number(value_ranges::kSimulationTime.maximum, 'g', 15),
                     QString::number(system_checks::kMaxSamples, 'g', 15));
    page += tr("<p><b>General reactions.</b> A general reaction is one entity with a "
               "terminal per species it names: its reactants, products and modifiers. As "
               "everywhere in the design, a "
               "species is a node whose voltage is its concentration; the reaction is a "
               "controlled current source between the species' nodes and their cell: each "
               "species it changes receives the rate law times its net stoichiometry "
               "(products minus reactants) and times the volume of the reaction's "
               "compartment over its own, a negative current for a reactant, which the "
               "reaction draws on. A modifier, and a catalyst that is as often on both "
               "sides, get no current: the law only reads them.</p>"
               "<p>The law's constants, the reaction's own and the parameters and volumes an "
               "expression reads, are generics of the entity at their values in the model; "
               "<i>time</i> is the simulator's NOW. The test bench stores each species a "
               "general reaction changes on a capacitor, without a loss of its own: a decay "
               "is a reaction of its own. The SPICE netlist writes the same law as a "
               "behavioural current source, with ngspice's <i>time</i>.</p>");
    page += heading(kFiles);
    page += tr("<p>Creating a system writes under <b>%1</b> in the working directory: the "
               "reaction entities in <b>%2</b>, the resistors and capacitors in <b>%3</b>, the "
               "package of natures, the test bench <i>system</i>.vhd and the simulator command "
               "file <i>system</i>.pat. Systems share a reaction's or a component's file "
               "while they write the same text into it; a system whose text differs from "
               "another system's writes and compiles a file of its own, "
               "<i>name</i>.<i>system</i>.vhd, so that the other design stays as it was.</p>")
                .arg(generated.toHtmlEscaped(),
                     QString::fromLatin1(paths::kReactionsDir).toHtmlEscaped(),
                     QString::fromLatin1(paths::kComponentsDir).toHtmlEscaped());
    page += generalPages();
    return page;
}

QString HelpMenu::generalPages()
{
    const std::vector<constants::Constant> &general = constants::general();
    const auto key = [&general](const char *generic) { return keyOf(general, generic); };
    namespace generic = constants::generic;
    QString page = heading(kGeneral);
    page += tr("<p>A general reaction has reactants and products, each with a whole "
               "stoichiometry from 1 to %1, and modifiers: species its law reads without "
               "using them up. Its rate <i>v</i> is a law of one of four forms, with "
               "<i>R</i> the reactants and <i>P</i> the products, each raised to its "
               "stoichiometry:</p><ul>"
               "<li><b>Mass action</b>: <i>v</i> = %2 × ∏<i>R</i>, minus %3 × ∏<i>P</i> when "
               "the reaction is reversible, both times ∏modifiers, its catalysts.</li>"
               "<li><b>Michaelis–Menten</b>: <i>v</i> = %4 × <i>S</i> / (%5 + <i>S</i>) × "
               "∏modifiers, <i>S</i> its one reactant; the modifiers are the enzymes.</li>"
               "<li><b>Hill</b>: <i>v</i> = %4 × <i>w</i> × ∏other modifiers, <i>w</i> the "
               "Hill share of the first modifier (a regulator), or of the one reactant, with "
               "<i>K</i> = %5 and <i>n</i> = %6; a negative %6 represses.</li>"
               "<li><b>Expression</b>: any law of species, parameters, compartments and "
               "time, typed as text (below).</li></ul>"
               "<p>Each species changes by its net stoichiometry (products minus reactants) "
               "times <i>v</i>. The preview integrates these equations with an exact "
               "Jacobian, from the law's own derivative.</p>")
                .arg(kMaxStoichiometry)
                .arg(key(generic::kForwardRate), key(generic::kBackwardRate),
                     key(generic::kMaximalRate), key(generic::kHalfSaturation),
                     key(generic::kHillExponent));
    page += QStringLiteral("<table cellpadding=\"3\">%1</table>").arg(constantRows(general));
    page += heading(kLawText);
    page += tr("<p>A law is typed with numbers (2, 0.5, 1e-3), names, + − * / ^ and "
               "parentheses, and the functions %1. ^ binds tightest and groups from the "
               "right (2^3^2 is 512, −x^2 is −(x²)), then a leading sign, then * and /, then "
               "+ and −. A name is a species of the reaction (a reactant, product or "
               "modifier), a model parameter, a compartment (its volume) or <b>%2</b>, the "
               "time in seconds. A law that cannot be read is refused with the place where "
               "it goes wrong; renaming a species, parameter or compartment rewrites every "
               "law that reads it.</p>")
                .arg(functionList(), escaped(law_expression::kTimeName));
    page += heading(kParameters);
    page += tr("<p><b>Parameters</b> are named constants of the whole model, each with a "
               "value, a range and a description, that any law may read. "
               "<b>Compartments</b> hold species: each has a volume, and a species without "
               "one lives in the default compartment of volume 1. Species, parameters and "
               "compartments share one set of names.</p>"
               "<p>A law is a rate in concentration per second in its reaction's "
               "compartment, that of its first reactant (else of its first product). As in "
               "SBML, a species in another compartment changes by the law times the ratio of "
               "the reaction's volume to its own: a transport into a compartment of a quarter "
               "of the volume raises the concentration there four times as fast as it lowers "
               "it where it starts.</p>");
    page += tr("<p>In the window, <b>Add...</b> under Reactions offers <b>General</b>: its "
               "dialog lists the participants with their roles and stoichiometries, checks "
               "an expression as it is typed, and shows the equation and the rate as the "
               "preview will use them, with what the law reads. Pointing at a reaction's "
               "row shows its rate. The <b>Parameters</b> tab beside the diagram adds, "
               "edits, renames and removes parameters (a parameter a law reads goes with "
               "its reactions, once you agree) and compartments; the species dialogs choose "
               "a species' compartment. The <b>Equations</b> tab shows d[X]/dt of every "
               "species of a system as the preview integrates them, with the constants' "
               "values, and exports them as text, as <tt>tolvane-cli export equations</tt> "
               "does.</p>");
    return page;
}

void HelpMenu::showAbout()
{
    showInformation(parentWidget(), tr("About Tolvane"), aboutText());
}

void HelpMenu::showModelQuantities()
{
    QDialog page(parentWidget());
    page.setObjectName(QStringLiteral("modelQuantitiesPage"));
    page.setWindowTitle(tr("Model quantities"));
    page.resize(kPageWidth, kPageHeight);
    auto *layout = new QVBoxLayout(&page);
    auto *text = new QTextBrowser(&page);
    text->setHtml(modelQuantitiesPage());
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &page);
    connect(buttons, &QDialogButtonBox::rejected, &page, &QDialog::reject);
    layout->addWidget(buttons);
    page.exec();
}
