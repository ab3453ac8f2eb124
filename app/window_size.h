#pragma once

// The main window's size at its first start, before it remembers the user's;
// the start-up benchmark's bare window takes the same one.
namespace window_size {
constexpr int kWidth = 1000;
constexpr int kHeight = 420;
constexpr int kDiagramWidth = 520;
} // namespace window_size
