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

QString writePlot(const Subject &subject, const QString &path)
{
    QString error;
    const auto network = networkOf(subject, &error);
    if (!network)
        return error;
    simulate::Options options;
    options.messengers = simulate::Messengers::Omitted;
    const simulate::Outcome outcome = simulate::run(*network, options);
    if (!outcome.finished())
        return outcome.message;
    const QByteArray bytes =
        drawPlotPicture(widen(subject.system->name), simulate::decimate(outcome.table));
    if (bytes.isEmpty())
        return whole_file::failure(path, QCoreApplication::translate(
                                             "backends", "the picture could not be encoded"));
    return whole_file::write(path, bytes);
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
            ".png", Reads::System, true, writePlot};
}

} // namespace backends
