#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The model speaks narrow byte strings, spelled `string` wherever they go,
// the signals that carry them included.
using string = std::string;

// Qt text as the model stores it: Latin-1, each character without an 8-bit
// form becoming "?". Nothing else is done to it.
inline string narrow(const QString &text)
{
    return text.toLatin1().toStdString();
}

// A model string back as Qt text, byte for byte over its full length.
inline QString widen(const string &text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Each of a list of Qt texts as the model stores it.
inline std::vector<string> narrowAll(const QStringList &texts)
{
    std::vector<string> narrowed;
    narrowed.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        narrowed.push_back(narrow(text));
    return narrowed;
}

// Each of a list of model strings as Qt text.
inline QStringList widenAll(const std::vector<string> &texts)
{
    QStringList wide;
    wide.reserve(qsizetype(texts.size()));
    for (const string &text : texts)
        wide << widen(text);
    return wide;
}
