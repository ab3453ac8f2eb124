/*
 * Loads pattern files on first request and answers later requests from memory. The other lookups
 * go through lines(), so missing() also fills the cache for the filling that follows.
 */
#include "generate/pattern_set.h"

#include "generate/paths.h"

#include <QFile>

#include <unordered_set>

namespace {

std::optional<std::vector<string>> readLines(const string &path)
{
    QFile pattern(QString::fromStdString(path));
    if (!pattern.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<string> lines;
    while (!pattern.atEnd()) {
        QByteArray line = pattern.readLine();
        // The line feed goes first so that a carriage return before it becomes the last character:
        // "abc\r\n" and "abc\n" both give "abc".
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line.toStdString());
    }
    // A read error can end the loop early; the partial list is dropped.
    if (pattern.error() != QFileDevice::NoError)
        return std::nullopt;
    return lines;
}

} // namespace

PatternSet::PatternSet(string folder) : pattern_folder(std::move(folder)) {}

const std::vector<string> *PatternSet::lines(const string &pattern_name)
{
    auto found = read.find(pattern_name);
    if (found == read.end())
        found = read.emplace(pattern_name,
                             readLines(paths::join(pattern_folder, pattern_name))).first;
    // A failed read is kept as an empty optional and is not tried again. The pointer stays valid
    // as other patterns are added, because unordered_map does not move its elements.
    return found->second ? &*found->second : nullptr;
}

std::optional<string> PatternSet::joined(const string &pattern_name)
{
    const std::vector<string> *pattern = lines(pattern_name);
    if (!pattern)
        return std::nullopt;
    string text;
    for (const string &line : *pattern)
        text += line;
    return text;
}

std::vector<string> PatternSet::missing(const std::vector<string> &pattern_names)
{
    std::vector<string> absent;
    std::unordered_set<string> seen;
    for (const string &name : pattern_names)
        if (seen.insert(name).second && !lines(name))
            absent.push_back(name);
    return absent;
}
