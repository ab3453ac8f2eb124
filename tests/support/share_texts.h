#pragma once

#include <QString>

// The Hill share 1/(1+(K/S)^n), S = max(sum, 0) + 1e-18, as the back ends are
// meant to write it: exp(min(u, 0))/(1 + exp(-abs(u))) with
// u = n*(ln S - ln K), which forms no power that could overflow.
namespace share_texts {

inline QString vhdl(const QString &sum, const QString &K, const QString &n)
{
    const QString u = n + "*(log(realmax(" + sum + ", 0.0) + 1.0e-18) - log(" + K + "))";
    return "exp(realmin(" + u + ", 0.0))/(1.0 + exp(-abs(" + u + ")))";
}

inline QString vhdlActivation(const QString &sum) { return vhdl(sum, "Kxa", "na"); }
inline QString vhdlRepression(const QString &sum) { return vhdl(sum, "Kxr", "(-nr)"); }

inline QString spiceArgument(const QString &sum, const QString &K, const QString &n)
{
    return n + "*(ln(max(" + sum + ",0)+1e-18)-ln(" + K + "))";
}

inline QString spiceOfArgument(const QString &u)
{
    return "exp(min(" + u + ",0))/(1+exp(-abs(" + u + ")))";
}

inline QString spice(const QString &sum, const QString &K, const QString &n)
{
    return spiceOfArgument(spiceArgument(sum, K, n));
}

} // namespace share_texts
