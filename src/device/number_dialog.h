#pragma once
// The arithmetic of the number dialog that edits an integer parameter: a
// slider from minimum to maximum, an edit field and a tenfold step. The
// dialog window only shows what this model decides.

#include <cstdint>
#include <string_view>

namespace kestron {

// What the dialog edits; value is the result after OK.
struct NumberDialogValues {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t step = 1;
  int32_t value = 0;
};

// All divisions truncate toward zero. Differences of the limits are taken
// in 64 bits, so limits that span the whole 32-bit range do not overflow.
class NumberDialogModel {
 public:
  explicit NumberDialogModel(const NumberDialogValues& values);

  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  // The step in force: the description's, times 10 while the tenfold box is ticked.
  int64_t Step() const { return step_; }
  // The value OK would start from.
  int32_t Working() const { return working_; }

  // (maximum - minimum) / step with the description's step.
  int64_t Steps() const { return steps_; }
  // The slider and its limit labels are hidden below two steps.
  bool SliderVisible() const { return steps_ >= 2; }
  // The tenfold box can be ticked above fifty steps.
  bool TenfoldEnabled() const { return steps_ > 50; }
  // Slider positions between tick marks, and of one page.
  int64_t TickInterval() const { return steps_; }
  int64_t PageStep() const;

  // Ticking multiplies the step by 10, clearing divides it by 10 again.
  void SetTenfold(bool on);

  // The slider moved to a position: the working value becomes the position
  // rounded to the step; returns it for the edit field.
  int32_t SliderMoved(int32_t position);

  // Text typed into the edit field. Taken only when it is an optional "-"
  // followed by digits and its value lies within the limits; the working
  // value (and the slider) then take it. Anything else, including numbers too
  // large for any limit, changes nothing.
  bool TextTyped(std::string_view text);

  // The pause after typing: the working value is rounded to the step.
  int32_t RoundWorking();

  // OK: the working value forced into the limits and rounded to the step.
  // Rounding toward zero can leave the limits when a limit is not a multiple
  // of the step (minimum 1, step 10 would give 0); such a result is forced
  // back to that limit, so the value stored never lies outside them.
  int32_t Accept();

 private:
  int32_t RoundToStep(int64_t value) const;
  int32_t ForceIntoLimits(int64_t value) const;

  int32_t minimum_;
  int32_t maximum_;
  int64_t base_step_;
  int64_t step_;
  int64_t steps_;
  int32_t working_;
  bool tenfold_ = false;
};

}  // namespace kestron
