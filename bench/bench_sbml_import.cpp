// The SBML import on growing hostile shapes: chains of initial assignments
// and of assignment rules (listed from the first link and from the last),
// and documents of many species. For each size it prints the time of the
// whole import and the ratio to the size half as large measured just before
// in the same run: a reader that grows with the document keeps it near 2.
// Usage: bench_sbml_import SHAPE [LARGEST] (SHAPE: assignments,
// assignments-from-the-end, rules, rules-from-the-end, species).

#include "bench/bench_support.h"
#include "io/sbml_import.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const double kGoalMs = 1000.0;
// Runs shorter than this are repeated and the best is kept.
const double kRepeatBelowMs = 300.0;
const int kRepeats = 3;

const char *kMath = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">";

std::string header(const char *level_version_namespace, const char *level, const char *version)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sbml xmlns=\"")
           + level_version_namespace + "\" level=\"" + level + "\" version=\"" + version
           + "\">\n<model id=\"m\">\n";
}

// q_i = q_(i+1) + 1 for i < n, q_n = 3; q0 = n + 3.
std::string chain(int n, bool rules, bool from_the_end)
{
    std::string text = header("http://www.sbml.org/sbml/level3/version1/core", "3", "1");
    text += "<listOfCompartments><compartment id=\"cell\" size=\"1\" constant=\"true\"/>"
            "</listOfCompartments>\n<listOfParameters>\n";
    for (int i = 0; i <= n; ++i)
        text += "<parameter id=\"q" + std::to_string(i) + "\""
                + (i == n ? " value=\"3\"" : "") + " constant=\""
                + (rules && i != n ? "false" : "true") + "\"/>\n";
    text += rules ? "</listOfParameters>\n<listOfRules>\n"
                  : "</listOfParameters>\n<listOfInitialAssignments>\n";
    for (int k = 0; k < n; ++k) {
        const int i = from_the_end ? n - 1 - k : k;
        const std::string math = std::string(kMath) + "<apply><plus/><ci>q" + std::to_string(i + 1)
                                 + "</ci><cn>1</cn></apply></math>";
        text += rules ? "<assignmentRule variable=\"q" + std::to_string(i) + "\">" + math
                            + "</assignmentRule>\n"
                      : "<initialAssignment symbol=\"q" + std::to_string(i) + "\">" + math
                            + "</initialAssignment>\n";
    }
    text += rules ? "</listOfRules>\n" : "</listOfInitialAssignments>\n";
    return text + "</model>\n</sbml>\n";
}

// Level 2's short form, so that 256,000 species fit the largest document read.
std::string species(int n)
{
    std::string text = header("http://www.sbml.org/sbml/level2/version4", "2", "4");
    text += "<listOfCompartments><compartment id=\"c\" size=\"1\"/></listOfCompartments>\n"
            "<listOfSpecies>\n";
    for (int i = 0; i < n; ++i)
        text += "<species id=\"s" + std::to_string(i) + "\" compartment=\"c\" "
                                                        "initialConcentration=\"1\"/>\n";
    return text + "</listOfSpecies>\n</model>\n</sbml>\n";
}

std::string document(const std::string &shape, int n)
{
    if (shape == "species")
        return species(n);
    const bool rules = shape.rfind("rules", 0) == 0;
    const bool from_the_end = shape.find("from-the-end") != std::string::npos;
    return chain(n, rules, from_the_end);
}

// The best time of the import of `text`, in milliseconds.
double importMs(const std::string &text)
{
    double best = 1e300;
    for (int run = 0; run < kRepeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const sbml_import::Import imported = sbml_import::parse(text);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!imported.ok()) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(imported.error));
            std::exit(1);
        }
        best = std::min(best, ms);
        if (ms > kRepeatBelowMs)
            break;
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const std::string shape = argc > 1 ? argv[1] : "assignments";
    const bool many_species = shape == "species";
    const int largest = argc > 2 ? std::atoi(argv[2]) : many_species ? 256000 : 12800;
    const int smallest = many_species ? 1000 : 100;

    double previous_ms = 0.0, last_ms = 0.0;
    for (int n = smallest; n <= largest; n *= 2) {
        const std::string text = document(shape, n);
        last_ms = importMs(text);
        std::printf("%-26s %7d %9.2f MiB %10.1f ms %8.2f us/element", shape.c_str(), n,
                    double(text.size()) / (1 << 20), last_ms, 1000.0 * last_ms / n);
        if (previous_ms > 0.0)
            std::printf("   x%.2f per doubling", last_ms / previous_ms);
        std::printf("   peak %ld KiB\n", peakKiB());
        previous_ms = last_ms;
    }
    return 0;
}
