#include "model/law_expression.h"

#include "model/number_text.h"
#include "model/shown_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace law_expression {

const std::vector<Function> &functions()
{
    static const std::vector<Function> all{{"exp", 1},  {"ln", 1},  {"log10", 1},
                                           {"sqrt", 1}, {"abs", 1}, {"sign", 1},
                                           {"pow", 2},  {"min", 2}, {"max", 2}};
    return all;
}

namespace {

const Function *functionNamed(const string &name)
{
    for (const Function &f : functions())
        if (name == f.name)
            return &f;
    return nullptr;
}

// Thrown deep in the descent, caught once by parse().
struct Failure
{
    size_t at; // 0-based
    string reason;
};

class Parser
{
public:
    explicit Parser(const string &text) : s(text) {}

    Expr whole()
    {
        skip();
        if (at == s.size())
            fail("the law is empty");
        Expr e = sum();
        skip();
        if (at != s.size())
            fail("expected an operator or the end, found " + found());
        return e;
    }

private:
    [[noreturn]] void fail(const string &reason) const { throw Failure{at, reason}; }

    string found() const
    {
        if (at >= s.size())
            return "the end";
        return "\"" + shown_text::shown(string(1, s[at])) + "\"";
    }

    void skip()
    {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
            ++at;
    }

    bool take(char c)
    {
        skip();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    static Expr node(Op op, std::vector<Expr> args)
    {
        Expr e;
        e.op = op;
        e.args = std::move(args);
        return e;
    }

    Expr sum()
    {
        Expr left = product();
        for (;;) {
            if (take('+'))
                left = node(Op::Add, {std::move(left), product()});
            else if (take('-'))
                left = node(Op::Subtract, {std::move(left), product()});
            else
                return left;
        }
    }

    Expr product()
    {
        Expr left = unary();
        for (;;) {
            if (take('*'))
                left = node(Op::Multiply, {std::move(left), unary()});
            else if (take('/'))
                left = node(Op::Divide, {std::move(left), unary()});
            else
                return left;
        }
    }

    Expr unary()
    {
        if (++depth > kMaxDepth)
            fail("the law nests too deeply");
        Expr e;
        if (take('-'))
            e = node(Op::Negate, {unary()});
        else if (take('+'))
            e = unary();
        else
            e = power();
        --depth;
        return e;
    }

    Expr power()
    {
        Expr base = primary();
        if (take('^'))
            return node(Op::Power, {std::move(base), unary()});
        return base;
    }

    static bool nameStart(char c)
    {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }

    static bool nameChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    Expr primary()
    {
        skip();
        if (at >= s.size())
            fail("expected a number, a name or \"(\", found the end");
        const char c = s[at];
        if (c == '(') {
            ++at;
            Expr inner = sum();
            if (!take(')'))
                fail("expected \")\", found " + found());
            return inner;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            return number();
        if (nameStart(c))
            return nameOrCall();
        fail("expected a number, a name or \"(\", found " + found());
    }

    Expr number()
    {
        const size_t start = at;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
            ++at;
        if (at < s.size() && s[at] == '.') {
            ++at;
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
                ++at;
        }
        if (at - start == 1 && s[start] == '.') {
            at = start;
            fail("a number needs a digit");
        }
        if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            size_t exponent = at + 1;
            if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-'))
                ++exponent;
            if (exponent >= s.size() || !std::isdigit(static_cast<unsigned char>(s[exponent]))) {
                at = exponent;
                fail("the number's exponent needs a digit, found " + found());
            }
            at = exponent;
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
                ++at;
        }
        if (at < s.size() && nameChar(s[at]))
            fail("a number is followed by " + found() + ": write \"*\" between factors");
        const string digits = s.substr(start, at - start);
        Expr e;
        e.value = std::strtod(digits.c_str(), nullptr);
        if (!std::isfinite(e.value)) {
            at = start;
            fail("the number " + digits + " is too large");
        }
        return e;
    }

    Expr nameOrCall()
    {
        const size_t start = at;
        while (at < s.size() && nameChar(s[at]))
            ++at;
        const string name = s.substr(start, at - start);
        skip();
        if (at < s.size() && s[at] == '(') {
            const Function *f = functionNamed(name);
            if (!f) {
                at = start;
                if (name == "log")
                    fail("\"log\" is ambiguous: write ln(x) for the natural logarithm or "
                         "log10(x)");
                fail("\"" + shown_text::shown(name) + "\" is not a function (" + functionList()
                     + ")");
            }
            ++at;
            Expr call = node(Op::Function, {});
            call.name = name;
            if (!take(')')) {
                do
                    call.args.push_back(sum());
                while (take(','));
                if (!take(')'))
                    fail("expected \",\" or \")\", found " + found());
            }
            if (int(call.args.size()) != f->arity) {
                at = start;
                fail(name + " takes " + std::to_string(f->arity) + " argument"
                     + (f->arity == 1 ? "" : "s") + ", not " + std::to_string(call.args.size()));
            }
            return call;
        }
        Expr e;
        if (name == kTimeName) {
            e.op = Op::Time;
            return e;
        }
        e.op = Op::Name;
        e.name = name;
        return e;
    }

    static string functionList()
    {
        string list;
        for (const Function &f : functions())
            list += (list.empty() ? "" : ", ") + string(f.name);
        return list;
    }

    static constexpr int kMaxDepth = 200;
    const string &s;
    size_t at = 0;
    int depth = 0;
};

// How tightly each form binds, for the parentheses text() needs.
int level(const Expr &e)
{
    switch (e.op) {
    case Op::Add:
    case Op::Subtract:
        return 1;
    case Op::Multiply:
    case Op::Divide:
        return 2;
    case Op::Negate:
        return 3;
    case Op::Power:
        return 4;
    case Op::Number:
        return e.value < 0.0 || std::signbit(e.value) ? 3 : 5;
    case Op::Name:
    case Op::Time:
    case Op::Function:
        return 5;
    }
    return 5;
}

string wrapped(const Expr &e, bool parenthesize)
{
    return parenthesize ? "(" + text(e) + ")" : text(e);
}

void collect(const Expr &e, std::vector<string> &out)
{
    if (e.op == Op::Name && std::find(out.begin(), out.end(), e.name) == out.end())
        out.push_back(e.name);
    for (const Expr &a : e.args)
        collect(a, out);
}

} // namespace

string writtenTooLong()
{
    return "written out, the law is longer than " + std::to_string(kMaxTextLength)
           + " characters";
}

Parsed parse(const string &text)
{
    if (text.size() > size_t(kMaxTextLength))
        return {{}, "the law is longer than " + std::to_string(kMaxTextLength) + " characters"};
    try {
        Parsed parsed{Parser(text).whole(), {}};
        // The model keeps the law as text() writes it, which may be longer
        // than what was typed ("a+b" is "a + b"): that must read back too.
        if (law_expression::text(parsed.expr).size() > size_t(kMaxTextLength))
            return {{}, writtenTooLong()};
        return parsed;
    } catch (const Failure &failure) {
        return {{}, "at character " + std::to_string(failure.at + 1) + ": " + failure.reason};
    }
}

string text(const Expr &e)
{
    const std::vector<Expr> &a = e.args;
    switch (e.op) {
    case Op::Number:
        return roundTripText(e.value);
    case Op::Name:
        return e.name;
    case Op::Time:
        return kTimeName;
    case Op::Add:
        return wrapped(a[0], false) + " + " + wrapped(a[1], level(a[1]) <= 1);
    case Op::Subtract:
        return wrapped(a[0], false) + " - " + wrapped(a[1], level(a[1]) <= 1);
    case Op::Multiply:
        return wrapped(a[0], level(a[0]) < 2) + "*" + wrapped(a[1], level(a[1]) <= 2);
    case Op::Divide:
        return wrapped(a[0], level(a[0]) < 2) + "/" + wrapped(a[1], level(a[1]) <= 2);
    case Op::Negate:
        return "-" + wrapped(a[0], level(a[0]) < 3);
    case Op::Power:
        return wrapped(a[0], level(a[0]) < 5) + "^" + wrapped(a[1], level(a[1]) < 3);
    case Op::Function: {
        string out = e.name + "(";
        for (size_t i = 0; i < a.size(); ++i)
            out += (i ? ", " : "") + text(a[i]);
        return out + ")";
    }
    }
    return {};
}

std::vector<string> names(const Expr &expr)
{
    std::vector<string> out;
    collect(expr, out);
    return out;
}

Expr renamed(Expr expr, const string &from, const string &to)
{
    if (expr.op == Op::Name && expr.name == from)
        expr.name = to;
    for (Expr &a : expr.args)
        a = renamed(std::move(a), from, to);
    return expr;
}

double evaluate(const Expr &e, const std::function<double(const string &)> &value_of,
                double time)
{
    const auto at = [&](size_t i) { return evaluate(e.args[i], value_of, time); };
    switch (e.op) {
    case Op::Number: return e.value;
    case Op::Name: return value_of(e.name);
    case Op::Time: return time;
    case Op::Add: return at(0) + at(1);
    case Op::Subtract: return at(0) - at(1);
    case Op::Multiply: return at(0) * at(1);
    case Op::Divide: return at(0) / at(1);
    case Op::Negate: return -at(0);
    case Op::Power: return std::pow(at(0), at(1));
    case Op::Function: {
        const string &f = e.name;
        if (f == "exp") return std::exp(at(0));
        if (f == "ln") return std::log(at(0));
        if (f == "log10") return std::log10(at(0));
        if (f == "sqrt") return std::sqrt(at(0));
        if (f == "abs") return std::abs(at(0));
        if (f == "sign") {
            const double x = at(0);
            return double((x > 0.0) - (x < 0.0));
        }
        if (f == "pow") return std::pow(at(0), at(1));
        if (f == "min") return std::min(at(0), at(1));
        if (f == "max") return std::max(at(0), at(1));
        return std::nan("");
    }
    }
    return std::nan("");
}

} // namespace law_expression
