#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

// Short inputs that stand for long ones, so that the fuzzer reaches a
// reader's size and nesting limits without megabytes of corpus.
//
// An input "#repeat N\nHEAD\x01PART\x01TAIL" reads as HEAD, then PART N
// times, then TAIL; without the two \x01 marks, all that follows the first
// line is PART. The whole is never made longer than `limit` + 1 bytes: one
// byte over the reader's size limit is all it takes to reach it. Any other
// input is read as it is.
namespace repeated_input {

inline std::string expanded(const std::uint8_t *data, std::size_t size, std::size_t limit)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string tag = "#repeat ";
    const std::size_t line_end = input.find('\n');
    if (input.compare(0, tag.size(), tag) != 0 || line_end == std::string::npos)
        return input;
    std::size_t count = 0;
    for (std::size_t i = tag.size(); i < line_end; ++i) {
        if (input[i] < '0' || input[i] > '9' || count > limit)
            return input;
        count = count * 10 + std::size_t(input[i] - '0');
    }
    std::string head, part = input.substr(line_end + 1), tail;
    const std::size_t first = part.find('\x01');
    const std::size_t second = first == std::string::npos ? first : part.find('\x01', first + 1);
    if (second != std::string::npos) {
        head = part.substr(0, first);
        tail = part.substr(second + 1);
        part = part.substr(first + 1, second - first - 1);
    }
    // Never more copies than reach one byte over the limit; the copies are
    // made by doubling, so that a long input costs little more than its bytes.
    if (part.empty())
        count = 0;
    else if (count > (limit + 1) / part.size() + 1)
        count = (limit + 1) / part.size() + 1;
    std::string whole = head;
    whole.reserve(head.size() + count * part.size() + tail.size());
    if (count > 0)
        whole += part;
    const std::size_t start = head.size();
    const std::size_t end = start + count * part.size();
    while (whole.size() < end)
        whole.append(whole, start, std::min(whole.size() - start, end - whole.size()));
    whole += tail;
    if (whole.size() > limit + 1)
        whole.resize(limit + 1);
    return whole;
}

} // namespace repeated_input
