#include "app/help_menu.h"

#include "dialogs/message_boxes.h"
#include "generate/paths.h"
#include "model/constants.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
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
const Section kComplexationConstants{"complexation",
                                     QT_TRANSLATE_NOOP("HelpMenu", "Complexation constants")};
const Section kTestBench{"test-bench", QT_TRANSLATE_NOOP("HelpMenu", "The test bench")};
const Section kFiles{"files", QT_TRANSLATE_NOOP("HelpMenu", "Where the files go")};
const Section kSections[] = {kUnits, kSynthesisConstants, kComplexationConstants, kTestBench,
                             kFiles};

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
    page += heading(kComplexationConstants);
    page += QStringLiteral("<table cellpadding=\"3\">%1</table>")
                .arg(constantRows(constants::complexation()));
    page += heading(kTestBench);
    page += tr("<p>The driven species (those moved to the variable list of the system dialog) "
               "are switched between 0 and 1, together counting through every combination of "
               "off and on over the simulation time; the first one changes slowest. A driven "
               "species follows its drive alone, even when a reaction of the system produces "
               "it: it is neither stored nor lost, and what the reactions make or draw of it "
               "comes from the drive. Every other species that no reaction of the system "
               "produces is held at its initial value.</p>");
    page += heading(kFiles);
    page += tr("<p>Creating a system writes under <b>%1</b> in the working directory: the "
               "reaction entities in <b>%2</b>, the resistors and capacitors in <b>%3</b>, the "
               "package of natures, the test bench <i>system</i>.vhd and the simulator command "
               "file <i>system</i>.pat.</p>")
                .arg(generated.toHtmlEscaped(),
                     QString::fromLatin1(paths::kReactionsDir).toHtmlEscaped(),
                     QString::fromLatin1(paths::kComponentsDir).toHtmlEscaped());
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
