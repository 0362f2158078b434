#include "device/number_dialog.h"

#include <cstdlib>
#include <optional>

namespace kestron {
namespace {

// Larger than any difference of two 32-bit values: a typed number beyond it
// cannot lie within the limits, so reading stops there.
constexpr int64_t kTypedLimit = int64_t{1} << 33;

// An optional "-" followed by at least one digit; nullopt for anything else
// and for numbers beyond kTypedLimit.
std::optional<int64_t> TypedNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kTypedLimit) return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

NumberDialogModel::NumberDialogModel(const NumberDialogValues& values)
    : minimum_(values.minimum),
      maximum_(values.maximum),
      // A step of 0 in a description would divide by zero: it counts as 1.
      // A negative step counts by its size.
      base_step_(values.step == 0 ? 1 : std::llabs(int64_t{values.step})),
      step_(base_step_),
      steps_((int64_t{values.maximum} - values.minimum) / base_step_),
      working_(values.value) {}

int64_t NumberDialogModel::PageStep() const {
  return (int64_t{maximum_} - minimum_) / 20;
}

void NumberDialogModel::SetTenfold(bool on) {
  if (on == tenfold_) return;
  tenfold_ = on;
  step_ = on ? step_ * 10 : step_ / 10;
}

int32_t NumberDialogModel::RoundToStep(int64_t value) const {
  // |value / step * step| <= |value|, so a 32-bit value stays 32-bit.
  return static_cast<int32_t>(value / step_ * step_);
}

int32_t NumberDialogModel::ForceIntoLimits(int64_t value) const {
  if (value < minimum_) value = minimum_;
  if (value > maximum_) value = maximum_;
  return static_cast<int32_t>(value);
}

int32_t NumberDialogModel::SliderMoved(int32_t position) {
  working_ = RoundToStep(position);
  return working_;
}

bool NumberDialogModel::TextTyped(std::string_view text) {
  const auto number = TypedNumber(text);
  if (!number || *number < minimum_ || *number > maximum_) return false;
  working_ = static_cast<int32_t>(*number);
  return true;
}

int32_t NumberDialogModel::RoundWorking() {
  working_ = RoundToStep(working_);
  return working_;
}

int32_t NumberDialogModel::Accept() {
  working_ = ForceIntoLimits(RoundToStep(ForceIntoLimits(working_)));
  return working_;
}

}  // namespace kestron
