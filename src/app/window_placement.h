#pragma once
// Where the child windows were and how big, kept in the store's "Windows"
// subkey. Each window has its own group of values; some keep no size.

#include <cstdint>
#include <optional>

#include "app/reg_store.h"

namespace kestron {

enum class PlacedWindow { Parameters, OnLine, EvaluatedEvents, DigitalEvents, Controls, Equations };

enum class WindowState : int32_t { Normal = 0, Minimised = 1, Maximised = 2 };

struct WindowPlacement {
  WindowState state = WindowState::Normal;
  std::optional<int32_t> top, left, width, height;  // only what the store holds
};

// Read when the window is created: each value only when it exists; a
// missing state means normal. The controls window restores only normal and
// minimised.
WindowPlacement ReadWindowPlacement(const RegStore& store, PlacedWindow window);

// Written when the window is destroyed: always the state, the position and
// size only in the normal state (the digital events window always writes
// its position). Values the window does not keep are not written.
void WriteWindowPlacement(RegStore& store, PlacedWindow window, WindowState state, int32_t top,
                          int32_t left, int32_t width, int32_t height);

}  // namespace kestron
