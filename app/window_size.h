#pragma once

// The main window's fixed size, the diagram beside the lists apart; the
// start-up benchmark's bare window takes the same one.
namespace window_size {
constexpr int kWidth = 900;
constexpr int kHeight = 350;
constexpr int kDiagramWidth = 520;
} // namespace window_size
