#include "dialogs/number_box.h"

#include "model/number_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// The numbers are read as C reads them, whatever the user's locale: the
// model file and the generated design write a point.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double read = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(read)) {
        *value = read;
        return true;
    }
    return false;
}

// What a number looks like while it is being typed: "", "-", "7.", "7.5E-".
bool startsANumber(const QString &text)
{
    static const QRegularExpression partial(
        QStringLiteral("^\\s*[+-]?(\\d*\\.?\\d*)([eE][+-]?\\d*)?\\s*$"));
    return partial.match(text).hasMatch();
}

} // namespace

// The number without the box's prefix and suffix (" seconds").
QString NumberBox::bare(QString text) const
{
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    return text.trimmed();
}

NumberBox::NumberBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // The most decimals a spin box keeps: it rounds nothing a double holds.
    setDecimals(323);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Room for a number such as 0.000123 beside the arrows.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.0001234")) + 30);
}

QString NumberBox::rangeText() const
{
    return tr("from %1 to %2").arg(shortestText(minimum()), shortestText(maximum()));
}

double NumberBox::exactValue() const
{
    double typed = 0.0;
    return readNumber(cleanText(), &typed) ? typed : value();
}

QString NumberBox::numberProblem() const
{
    const QString name = shown_name.isEmpty() ? tr("The value") : shown_name;
    double typed = 0.0;
    if (!readNumber(cleanText(), &typed))
        return tr("%1: \"%2\" is not a number.").arg(name, cleanText());
    return QString();
}

QValidator::State NumberBox::validate(QString &whole, int &) const
{
    const QString text = bare(whole);
    double typed = 0.0;
    if (readNumber(text, &typed))
        return typed >= minimum() && typed <= maximum() ? QValidator::Acceptable
                                                        : QValidator::Intermediate;
    return startsANumber(text) ? QValidator::Intermediate : QValidator::Invalid;
}

QString NumberBox::textFromValue(double value) const
{
    return shortestText(value);
}

double NumberBox::valueFromText(const QString &text) const
{
    double typed = 0.0;
    return readNumber(bare(text), &typed) ? typed : value();
}

// Leaves a number out of range as typed, so that the dialog names it.
void NumberBox::fixup(QString &) const {}

template<typename Base>
void NumberBox::keepingTypedNumber(Base base)
{
    const QString typed = lineEdit()->text();
    double number = 0.0;
    const bool out_of_range = readNumber(bare(typed), &number)
                              && (number < minimum() || number > maximum());
    base();
    if (out_of_range && lineEdit()->text() != typed)
        lineEdit()->setText(typed);
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    keepingTypedNumber([&] { QDoubleSpinBox::keyPressEvent(event); });
    // The value taken, Enter goes on to the dialog, which presses its
    // default button.
    event->ignore();
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    keepingTypedNumber([&] { QDoubleSpinBox::focusOutEvent(event); });
}
