#pragma once

#include "app/mainwindow.h"
#include "app/manager.h"
#include "support/modal_driver.h"
#include "support/stderr_capture.h"

#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

#include <memory>

// The program's window and Manager, connected as the entry function connects
// them and shown, with a ModalDriver answering the boxes and the standard
// error stream captured. A GUI suite opens one session per test function.
class WindowSession
{
protected:
    void openSession()
    {
        // The window remembers its layout; never in the user's settings.
        QStandardPaths::setTestModeEnabled(true);
        // A connection by signature that does not hold shows as a warning.
        QTest::failOnWarning(QRegularExpression("^QObject::"));
        window = std::make_unique<MainWindow>();
        manager = std::make_unique<Manager>(window->contract());
        window->attachManager(*manager);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        driver = std::make_unique<ModalDriver>();
        errors = std::make_unique<StderrCapture>();
    }

    // Ends the session in the entry function's order, then fails the test if
    // a box went unanswered or a queued step was never taken.
    void closeSession()
    {
        const QStringList faults = driver->faults;
        const bool all_steps_taken = driver->allStepsTaken();
        errors.reset();
        driver.reset();
        manager.reset();
        window.reset();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QVERIFY(all_steps_taken);
    }

    // A done request shows in the status bar, and in no box.
    void expectDone(const QString &text)
    {
        QCOMPARE(driver->takeBoxes().size(), 0);
        QCOMPARE(window->statusBar()->currentMessage(), text);
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Manager> manager;
    std::unique_ptr<ModalDriver> driver;
    std::unique_ptr<StderrCapture> errors;
};
