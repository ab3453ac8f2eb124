#include "backends/entries.h"
#include "backends/plot_picture.h"

#include "backends/system_network.h"
#include "io/whole_file.h"
#include "plot/plot_window.h"
#include "simulate/simulation.h"

#include <QCoreApplication>
#include <QLayout>

namespace backends {

namespace {

// The picture's size in pixels.
const QSize kPictureSize(1000, 600);

// The preview's run of the system, then its plot drawn.
Prepared preparePlot(const Subject &subject)
{
    QString error;
    const auto network = networkOf(subject, &error);
    if (!network)
        return {error, {}};
    simulate::Options options;
    options.messengers = simulate::Messengers::Omitted;
    const simulate::Outcome outcome = simulate::run(*network, options);
    if (!outcome.finished())
        return {outcome.message, {}};
    return {{}, [system = widen(subject.system->name),
                 traces = simulate::decimate(outcome.table)](const QString &path) {
                const QByteArray bytes = drawPlotPicture(system, traces);
                if (bytes.isEmpty())
                    return whole_file::failure(
                        path, QCoreApplication::translate("backends",
                                                          "the picture could not be encoded"));
                return whole_file::write(path, bytes);
            }};
}

QString writePlot(const Subject &subject, const QString &path)
{
    const Prepared prepared = preparePlot(subject);
    return prepared.draw ? prepared.draw(path) : prepared.error;
}

} // namespace

QByteArray drawPlotPicture(const QString &system, simulate::Traces traces)
{
    // Never shown: the picture is rendered from the laid-out window.
    PlotWindow window(system);
    window.resize(kPictureSize);
    window.showTraces(std::move(traces));
    window.ensurePolished();
    window.layout()->activate();
    // The chart sizes its axis labels in its scene's pending events, and
    // only once the view has rendered at its final size.
    QCoreApplication::processEvents();
    window.grab();
    QCoreApplication::processEvents();
    return window.pngBytes();
}

BackEnd plotPngBackEnd()
{
    return {"plot-png", QT_TRANSLATE_NOOP("backends", "the plot of the preview's run, as PNG"),
            ".png", Reads::System, true, writePlot, preparePlot};
}

} // namespace backends
