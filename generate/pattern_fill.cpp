#include "generate/pattern_fill.h"

#include "generate/paths.h"
#include "generate/write_failures.h"

#include <QFile>
#include <QSaveFile>

#include <iostream>
#include <stdexcept>

namespace {

const char *const kOpenFailure = "Impossible d'ouvrir le fichier !";
const char *const kWriteFailure = "Impossible d'écrire le fichier !";
const char *const kEmptyKey = "A pattern substitution has an empty key";

// An empty key is found everywhere, even inside what replaced it.
void refuseEmptyKeys(const Substitutions &substitutions)
{
    for (const Substitution &substitution : substitutions)
        if (substitution.key.empty())
            throw std::invalid_argument(kEmptyKey);
}

void replaceIn(string &text, const Substitution &substitution)
{
    const string &key = substitution.key;
    size_t at = text.find(key);
    if (at == string::npos)
        return;
    const string value = substitution.value();
    do {
        text.replace(at, key.size(), value);
        if (!substitution.every_occurrence)
            return;
        at = text.find(key, at + value.size());
    } while (at != string::npos);
}

// Opens the output so that the file on disk changes only at commit().
bool openOutput(QSaveFile &output)
{
    return output.open(QIODevice::WriteOnly | QIODevice::Text);
}

bool commitOutput(QSaveFile &output, const string &output_path, FailureLine failure_line)
{
    // QSaveFile takes a short write for success and ignores a failing flush
    // inside commit(); either would leave a truncated file in place.
    if (!output.flush())
        output.cancelWriting();
    if (output.commit())
        return true;
    std::cerr << kWriteFailure
              << (failure_line == FailureLine::WithPath ? output_path : string())
              << std::endl;
    WriteFailures::record(output_path);
    return false;
}

void writeLine(QSaveFile &output, const string &line)
{
    if (output.write(line.data(), qint64(line.size())) != qint64(line.size())
        || output.write("\n", 1) != 1)
        output.cancelWriting();
}

} // namespace

void reportOpenFailure(const string &output_path, FailureLine failure_line)
{
    std::cerr << kOpenFailure
              << (failure_line == FailureLine::WithPath ? output_path : string())
              << std::endl;
    WriteFailures::record(output_path);
}

string fillText(string text, const Substitutions &substitutions)
{
    refuseEmptyKeys(substitutions);
    for (const Substitution &substitution : substitutions)
        replaceIn(text, substitution);
    return text;
}

std::optional<std::vector<string>> readPatternLines(const string &pattern_name)
{
    QFile pattern(QString::fromStdString(paths::patternFile(pattern_name)));
    if (!pattern.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<string> lines;
    while (!pattern.atEnd()) {
        QByteArray line = pattern.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line.toStdString());
    }
    if (pattern.error() != QFileDevice::NoError)
        return std::nullopt;
    return lines;
}

std::optional<string> readPatternJoined(const string &pattern_name)
{
    const auto lines = readPatternLines(pattern_name);
    if (!lines)
        return std::nullopt;
    string joined;
    for (const string &line : *lines)
        joined += line;
    return joined;
}

bool fillPatternFile(const string &pattern_name, const string &output_path,
                     const Substitutions &substitutions, FailureLine failure_line)
{
    refuseEmptyKeys(substitutions);
    const auto lines = readPatternLines(pattern_name);
    QSaveFile output(QString::fromStdString(output_path));
    const bool opened = openOutput(output);
    if (!lines || !opened) {
        reportOpenFailure(output_path, failure_line);
        // A missing pattern still leaves the truncated, empty output.
        if (opened)
            output.commit();
        return opened;
    }
    for (const string &line : *lines)
        writeLine(output, fillText(line, substitutions));
    return commitOutput(output, output_path, failure_line);
}

bool writeLinesFile(const string &output_path, const std::vector<string> &lines,
                    FailureLine failure_line)
{
    QSaveFile output(QString::fromStdString(output_path));
    if (!openOutput(output)) {
        reportOpenFailure(output_path, failure_line);
        return false;
    }
    for (const string &line : lines)
        writeLine(output, line);
    return commitOutput(output, output_path, failure_line);
}
