#pragma once

#include <QDoubleSpinBox>
#include <QString>

// A spin box for the model's numbers: it takes what the user types at full
// precision, in fixed or scientific notation (0.005, 5e-3, 7.5E-4), and shows
// a value as the shortest text that reads back as it. A number outside the
// range is kept as typed, so the dialog can refuse it with the model's
// reason, which names the range, rather than clamp it unseen.
class NumberBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit NumberBox(QWidget *parent = nullptr);

    // What the messages call the value ("kp1", "the initial value").
    void setShownName(const QString &name) { shown_name = name; }
    // "from 0 to 1e6", the range as the label beside the box shows it.
    QString rangeText() const;
    // The number typed, exactly; the last accepted value while the text is
    // not a number.
    double exactValue() const;
    // Why the typed text is not a number; empty when it is one.
    QString numberProblem() const;

    QValidator::State validate(QString &text, int &pos) const override;
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    void fixup(QString &text) const override;

protected:
    // Enter takes the value as typed, out of range included, then reaches
    // the dialog, which presses its default button.
    void keyPressEvent(QKeyEvent *event) override;
    // Leaving the box keeps a number out of range as typed, for the dialog
    // to refuse with the range, where a spin box would put back the last value.
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Runs `base` and then shows again a number out of range that it dropped.
    template<typename Base>
    void keepingTypedNumber(Base base);
    QString bare(QString text) const;

    QString shown_name;
};
