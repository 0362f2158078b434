#pragma once
// Redraw requests of the core, routed to the windows that registered for
// them. A window registers when it opens; the token removes it when it closes.

#include <functional>
#include <vector>

#include "app/user_interface.h"

namespace kestron::ui {

class RefreshHub {
 public:
  int Add(WindowId window, std::function<void()> redraw) {
    const int token = next_token_++;
    entries_.push_back({token, window, std::move(redraw)});
    return token;
  }
  void Remove(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  void Refresh(WindowId window) {
    // A redraw may close a window and so remove entries: run a copy.
    std::vector<std::function<void()>> calls;
    for (const auto& e : entries_) {
      if (e.window == window) calls.push_back(e.redraw);
    }
    for (auto& call : calls) call();
  }

 private:
  struct Entry {
    int token;
    WindowId window;
    std::function<void()> redraw;
  };
  std::vector<Entry> entries_;
  int next_token_ = 1;
};

}  // namespace kestron::ui
