#include "model/shown_text.h"

#include <algorithm>
#include <utility>

namespace shown_text {
namespace {

bool needsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:      // C0, DEL and C1
    case QChar::Other_Format:       // bidirectional overrides, zero-width marks
    case QChar::Other_Surrogate:    // a lone half of a pair
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString hex(char32_t c, int digits)
{
    return QString::number(uint(c), 16).rightJustified(digits, QLatin1Char('0'));
}

QString escapedCharacter(char32_t c)
{
    switch (c) {
    case '\\': return QStringLiteral("\\\\");
    case '\n': return QStringLiteral("\\n");
    case '\t': return QStringLiteral("\\t");
    case '\r': return QStringLiteral("\\r");
    case 0x1b: return QStringLiteral("\\e");
    default: break;
    }
    if (!needsEscape(c))
        return QString::fromUcs4(&c, 1);
    if (c <= 0xff)
        return QStringLiteral("\\x") + hex(c, 2);
    return QStringLiteral("\\u") + hex(c, c <= 0xffff ? 4 : 6);
}

// The escaped form of up to `max_characters` characters of `text`, and how
// many of its UTF-16 units they took.
std::pair<QString, qsizetype> escapedPrefix(const QString &text, qsizetype max_characters)
{
    QString result;
    qsizetype count = 0;
    qsizetype i = 0;
    while (i < text.size() && count < max_characters) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++i;
        ++count;
        result += escapedCharacter(c);
    }
    return {result, i};
}

} // namespace

QString shown(const QString &text)
{
    auto [result, used] = escapedPrefix(text, kMaxShownLength);
    if (used < text.size())
        result += QLatin1String(kCutMark);
    return result;
}

QString escaped(const QString &text)
{
    return escapedPrefix(text, text.size()).first;
}

string shown(const string &text)
{
    // Only the part that can be shown is widened: the text may be huge.
    const size_t kept = std::min(text.size(), size_t(kMaxShownLength));
    string result = narrow(shown(widen(text.substr(0, kept))));
    if (kept < text.size())
        result += kCutMark;
    return result;
}

QString shownUtf8(const std::string &text)
{
    // A character takes at most four bytes: this keeps every shown one whole.
    const size_t kept = std::min(text.size(), size_t(kMaxShownLength) * 4);
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(kept));
    QString result = shown(decoded);
    if (kept < text.size() && !result.endsWith(QLatin1String(kCutMark)))
        result += QLatin1String(kCutMark);
    return result;
}

} // namespace shown_text
