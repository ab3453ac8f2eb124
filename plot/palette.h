#pragma once

#include <QColor>

#include <array>
#include <cstddef>

// The lines' colours, the same in every plot.
namespace plot {

// A qualitative palette: neighbours differ in hue and lightness, so lines
// that cross stay apart. Past its end the colours come round again darker.
inline const std::array<QColor, 10> kPalette = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
    QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
    QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
    QColor(0x17, 0xbe, 0xcf)};
inline constexpr int kDarkerPerRound = 40; // percent
inline constexpr qreal kLineWidth = 2.0;

inline QColor paletteColor(std::size_t index)
{
    const std::size_t round = index / kPalette.size();
    return kPalette[index % kPalette.size()].darker(100 + kDarkerPerRound * int(round));
}

} // namespace plot
