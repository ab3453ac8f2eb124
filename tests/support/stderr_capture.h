#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Captures what the code under test writes to std::cerr while it lives.
class StderrCapture
{
public:
    StderrCapture() : previous(std::cerr.rdbuf(captured.rdbuf())) {}
    ~StderrCapture() { std::cerr.rdbuf(previous); }

    std::string text() const { return captured.str(); }
    void clear() { captured.str({}); }

private:
    std::ostringstream captured;
    std::streambuf *previous;
};
