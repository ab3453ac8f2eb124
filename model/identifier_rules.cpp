#include "model/identifier_rules.h"

#include "model/shown_text.h"

#include <QByteArray>
#include <QList>

#include <string>
#include <unordered_map>

namespace identifier_rules {
namespace {

// Each reserved name, folded, with the reason of its section.
const std::unordered_map<string, const char *> &reservedNames()
{
    static const std::unordered_map<string, const char *> names = [] {
        const ReservedList &list = reservedList();
        std::unordered_map<string, const char *> parsed;
        const char *reason = list.section_count > 0 ? list.sections[0].reason : "";
        for (QByteArray line : QByteArray(list.text).split('\n')) {
            const qsizetype comment = line.indexOf('#');
            if (comment >= 0)
                line.truncate(comment);
            line = line.trimmed();
            if (line.startsWith('[') && line.endsWith(']')) {
                const QByteArray heading = line.mid(1, line.size() - 2);
                for (int i = 0; i < list.section_count; ++i)
                    if (heading == list.sections[i].heading)
                        reason = list.sections[i].reason;
                continue;
            }
            for (const QByteArray &word : line.simplified().split(' '))
                if (!word.isEmpty())
                    parsed.emplace(folded(word.toStdString()), reason);
        }
        return parsed;
    }();
    return names;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBasicIdentifier(const string &name)
{
    if (name.empty() || !isAsciiLetter(name.front()) || name.back() == '_')
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            if (name[i - 1] == '_')
                return false;
        } else if (!isAsciiLetter(c) && !isAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

// Only refused names are shown, so accepted ones cost nothing more.
string nameShown(const string &name)
{
    return "The name \"" + shown_text::shown(name) + "\"";
}

} // namespace

string folded(const string &name)
{
    string lower(name);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

bool isReserved(const string &name)
{
    return reservedNames().count(folded(name)) != 0;
}

string problem(const string &name)
{
    if (name.empty())
        return "The name is empty";
    if (name.size() > size_t(kMaxNameLength))
        return nameShown(name) + " is too long: a name has at most "
               + std::to_string(kMaxNameLength) + " characters, so that the file names made "
               "from it fit the file system";
    if (!isBasicIdentifier(name))
        return nameShown(name)
               + " is not a VHDL identifier: it must start with a letter and hold only "
                 "letters, digits and single underscores, without a final underscore, "
                 "at most " + std::to_string(kMaxNameLength) + " characters";
    const auto reserved = reservedNames().find(folded(name));
    if (reserved == reservedNames().end())
        return {};
    return nameShown(name) + " " + reserved->second;
}

} // namespace identifier_rules
