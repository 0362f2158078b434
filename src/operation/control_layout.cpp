#include "operation/control_layout.h"

#include <algorithm>

namespace kestron {
namespace {

constexpr int kRowHeight = 35;
constexpr int kPixelsPerCharacter = 8;
constexpr int kExtraWidth = 130;
constexpr int kExtraHeight = 40;
// A caption comes from one description line; anything longer is cut here
// so the width stays a sensible number.
constexpr size_t kMaxCaptionLength = 250;

}  // namespace

ControlRow ControlRowAt(size_t index) {
  const int top = kRowHeight * static_cast<int>(index);
  return {15, top + 13, 100, top + 20};
}

ControlWindowSize ControlWindowSizeFor(const FixedTable<TCommand, 100>& commands) {
  size_t longest = 0;
  for (const TCommand& command : commands) longest = std::max(longest, command.caption.size());
  longest = std::min(longest, kMaxCaptionLength);
  return {kPixelsPerCharacter * static_cast<int>(longest) + kExtraWidth,
          kRowHeight * static_cast<int>(commands.Count()) + kExtraHeight};
}

}  // namespace kestron
