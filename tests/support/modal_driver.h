#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <QWidget>

#include <deque>
#include <functional>
#include <utility>

// Answers the modal widgets that a test sets off. Every message box is
// recorded and answered with its OK button, or with the button queued by
// answerNextBoxWith(). Every other modal widget (a
// dialog) is handed to the next step the test queued with then(); a step may
// type and click, and may open further modal widgets, which are served the
// same way. A modal widget that no step expects is closed after a while and
// recorded as a fault, so a wrong test fails instead of hanging.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QString parentClass; // class of the widget the box was shown over
        QString informative; // the text under the main one
    };

    explicit ModalDriver(int patience_ms = 5000) : patience_ms(patience_ms)
    {
        connect(&poller, &QTimer::timeout, this, &ModalDriver::poll);
        poller.start(5);
    }

    // Queues a step for the next modal widget that is not a message box; that
    // widget must be a Widget.
    template<typename Widget>
    void then(std::function<void(Widget &)> step)
    {
        steps.push_back([step](QWidget *widget) {
            auto *expected = qobject_cast<Widget *>(widget);
            if (!expected)
                return false;
            step(*expected);
            return true;
        });
    }

    bool allStepsTaken() const { return steps.empty() && answers.empty(); }

    // The next message box is answered with this button (Yes, No...).
    void answerNextBoxWith(QMessageBox::StandardButton button) { answers.push_back(button); }

    // The boxes answered so far, oldest first, and forgets them.
    QList<Box> takeBoxes() { return std::exchange(boxes, {}); }

    // Takes the boxes answered so far and checks they were exactly one: an
    // OK-only box of this kind, title, text and informative text, shown over
    // a widget of class `over`.
    void expectOneBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                      const QString &over, const QString &informative = QString())
    {
        const QList<Box> taken = takeBoxes();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].icon, icon);
        QCOMPARE(taken[0].title, title);
        QCOMPARE(taken[0].text, text);
        QCOMPARE(taken[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(taken[0].parentClass, over);
        QCOMPARE(taken[0].informative, informative);
    }

    QStringList faults;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || step_posted) {
            waited_ms = 0;
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            answer(box);
            return;
        }
        if (!steps.empty()) {
            postStep(modal);
            return;
        }
        waited_ms += poller.interval();
        if (waited_ms >= patience_ms) {
            faults << QStringLiteral("unexpected modal %1").arg(modal->metaObject()->className());
            modal->close();
            waited_ms = 0;
        }
    }

    void answer(QMessageBox *box)
    {
        const QWidget *parent = box->parentWidget();
        boxes.append({box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                      parent ? parent->metaObject()->className() : QString(),
                      box->informativeText()});
        QMessageBox::StandardButton wanted = QMessageBox::Ok;
        if (!answers.empty()) {
            wanted = answers.front();
            answers.pop_front();
        }
        if (QAbstractButton *button = box->button(wanted))
            button->click();
        else
            box->close();
    }

    // A step runs from the event queue, not from inside the poll, so that the
    // poll goes on serving the modal widgets the step opens.
    void postStep(QWidget *modal)
    {
        auto step = std::move(steps.front());
        steps.pop_front();
        step_posted = true;
        QMetaObject::invokeMethod(
            this,
            [this, step = std::move(step), target = QPointer<QWidget>(modal)] {
                step_posted = false;
                if (!target || !step(target)) {
                    faults << QStringLiteral("a step met %1")
                                  .arg(target ? target->metaObject()->className() : "nothing");
                    if (target)
                        target->close();
                }
            },
            Qt::QueuedConnection);
    }

    QTimer poller;
    int patience_ms;
    int waited_ms = 0;
    bool step_posted = false;
    std::deque<std::function<bool(QWidget *)>> steps;
    std::deque<QMessageBox::StandardButton> answers;
    QList<Box> boxes;
};
