#pragma once
// The four buttons that page through the evaluated events, as both the main
// tool bar and the event window show them.

#include <QStyle>
#include <array>

#include "events/evaluated_events.h"

namespace kestron::ui {

struct EventNavigationButton {
  const char* name;  // the control name of the language tables
  QStyle::StandardPixmap icon;
  EventMove move;
};

inline constexpr std::array<EventNavigationButton, 4> kEventNavigation = {{
    {"esbal2", QStyle::SP_MediaSkipBackward, EventMove::First},
    {"esbal", QStyle::SP_MediaSeekBackward, EventMove::Previous},
    {"esjobb", QStyle::SP_MediaSeekForward, EventMove::Next},
    {"esjobb2", QStyle::SP_MediaSkipForward, EventMove::Last},
}};

}  // namespace kestron::ui
