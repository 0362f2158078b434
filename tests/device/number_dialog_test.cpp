/*
 * Tests for NumberDialogModel, which is built from a NumberDialogValues of minimum, maximum, step
 * and value. The first test checks its derived shape: slider, tenfold switch, tick count and page
 * step. The others drive a working value through TextTyped, SliderMoved, SetTenfold and
 * RoundWorking, then check what Accept returns. Each case builds a new model, so no typed or
 * rounded value carries over from one case to the next.
 */
#include "device/number_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kestron {
namespace {

// The minimum and maximum of int32_t give the widest range a NumberDialogValues can hold. They
// check that the span between them is counted without overflow.
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// One expected shape per set of limits: whether the slider shows, whether the tenfold switch is
// enabled, the tick count and the page step.
struct ShapeCase {
  const char* name;
  NumberDialogValues values;
  bool slider;
  bool tenfold;
  // Held as int64_t because the whole 32-bit range gives 4294967295 ticks, which does not fit in
  // 32 bits. Reversed limits give a negative count.
  int64_t ticks;
  int64_t page;
};

TEST(NumberDialogModel, SliderTenfoldTicksAndPageFollowTheStepCount) {
  // In these rows the ticks are (maximum - minimum) / |step|, with a step of 0 counted as 1: 93600
  // / 900 = 104. The page is the span / 20: 93600 / 20 = 4680, and 4294967295 / 20 = 214748364.
  // The slider shows from 2 ticks up, and tenfold is enabled above 50.
  const ShapeCase cases[] = {
      {"two values", {0, 1, 1, 0}, false, false, 1, 0},
      {"three values", {0, 2, 1, 0}, true, false, 2, 0},
      {"fifty steps", {0, 50, 1, 0}, true, false, 50, 2},
      {"fifty-one steps", {0, 51, 1, 0}, true, true, 51, 2},
      {"step 10 over 1000", {0, 1000, 10, 0}, true, true, 100, 50},
      {"step 0 counts as 1", {0, 100, 0, 0}, true, true, 100, 5},
      {"negative step counts by its size", {0, 100, -10, 0}, true, false, 10, 5},
      {"negative limits", {-43200, 50400, 900, 0}, true, true, 104, 4680},
      {"limits reversed", {10, 0, 1, 5}, false, false, -10, 0},
      {"whole 32-bit range", {kMin32, kMax32, 1, 0}, true, true, 4294967295LL, 214748364},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NumberDialogModel model(c.values);
    EXPECT_EQ(model.SliderVisible(), c.slider);
    EXPECT_EQ(model.TenfoldEnabled(), c.tenfold);
    EXPECT_EQ(model.TickInterval(), c.ticks);
    EXPECT_EQ(model.PageStep(), c.page);
  }
}

struct TypedCase {
  std::string text;
  bool taken;
};

// Only decimal digits with one optional leading '-' are taken, and only inside 0..1000. Leading
// zeros and "-0" pass, while '+', spaces and any other letter fail.
TEST(NumberDialogModel, TypedTextIsTakenOnlyAsANumberWithinTheLimits) {
  const TypedCase cases[] = {
      {"995", true},
      {"0", true},
      {"1000", true},
      {"-0", true},
      {"0000000000000995", true},
      {"1005", false},
      {"-5", false},
      {"", false},
      {"-", false},
      {"--5", false},
      {"5-", false},
      {"1-2", false},
      {"+5", false},
      {" 5", false},
      {"12a", false},
      {"abc", false},
      {"4294967296", false},  // wraps to 0 in 32 bits
      {"4294967791", false},  // wraps to 495
      {"99999999999999999999999999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // A value of 500 lets each rejected text show that it left the working value alone.
    NumberDialogModel model({0, 1000, 10, 500});
    EXPECT_EQ(model.TextTyped(c.text), c.taken);
    if (!c.taken) {
      EXPECT_EQ(model.Working(), 500);
    }
  }
}

// Text above the maximum is refused outright, so OK keeps 500. A typed 995 is held as it is until
// OK rounds it down to the step, giving 990.
TEST(NumberDialogModel, TypingOutsideTheRangeKeepsTheValueAndOkRoundsDown) {
  NumberDialogModel model({0, 1000, 10, 500});
  EXPECT_FALSE(model.TextTyped("1005"));
  EXPECT_EQ(model.Accept(), 500);

  NumberDialogModel typed({0, 1000, 10, 500});
  EXPECT_TRUE(typed.TextTyped("995"));
  EXPECT_EQ(typed.Working(), 995);
  EXPECT_EQ(typed.Accept(), 990);
}

// Rounding truncates toward zero on both sides: -350 gives -300, not -400.
TEST(NumberDialogModel, PauseAfterTypingRoundsTowardZero) {
  NumberDialogModel model({-1000, 1000, 100, 0});
  ASSERT_TRUE(model.TextTyped("-350"));
  EXPECT_EQ(model.RoundWorking(), -300);
  ASSERT_TRUE(model.TextTyped("350"));
  EXPECT_EQ(model.RoundWorking(), 300);
}

// A slider position is rounded the same way and becomes the working value: 347 gives 300, and -347
// gives -300.
TEST(NumberDialogModel, SliderPositionIsRoundedToTheStep) {
  NumberDialogModel model({-1000, 1000, 100, 0});
  EXPECT_EQ(model.SliderMoved(347), 300);
  EXPECT_EQ(model.SliderMoved(-347), -300);
  EXPECT_EQ(model.Working(), -300);
}

// With tenfold ticked the step is 10 × 10 = 100, so slider 995 gives 900. Clearing it restores the
// step of 10, and OK on a typed 995 then gives 990.
TEST(NumberDialogModel, TenfoldStepRoundsCoarserUntilCleared) {
  NumberDialogModel model({0, 1000, 10, 0});
  model.SetTenfold(true);
  model.SetTenfold(true);  // ticking twice in a row is still one tenfold
  EXPECT_EQ(model.Step(), 100);
  EXPECT_EQ(model.SliderMoved(995), 900);
  model.SetTenfold(false);
  EXPECT_EQ(model.Step(), 10);
  ASSERT_TRUE(model.TextTyped("995"));
  EXPECT_EQ(model.Accept(), 990);

  NumberDialogModel kept({0, 1000, 10, 0});
  kept.SetTenfold(true);
  ASSERT_TRUE(kept.TextTyped("995"));
  EXPECT_EQ(kept.Accept(), 900);  // the tenfold step holds for the final rounding
}

struct AcceptCase {
  const char* name;
  NumberDialogValues values;
  int32_t stored;
};

// OK clamps to the limits and rounds toward zero to the step. A rounded result outside the limits
// is brought back inside. With limits 1..100, value 1 rounds to 0 and is stored as 1. With limits
// -95..-5, value -5 rounds to 0 and is stored as -5. The last row relies on C++ division
// truncating toward zero, so kMin32 / 7 × 7 lies just above kMin32.
TEST(NumberDialogModel, OkForcesIntoTheLimitsAndRoundsToTheStep) {
  const AcceptCase cases[] = {
      {"value above the maximum", {0, 1000, 10, 2000}, 1000},
      {"value below the minimum", {0, 1000, 10, -5}, 0},
      {"minimum not a multiple of the step", {1, 100, 10, 1}, 1},
      {"minimum reached by rounding", {1, 100, 10, 15}, 10},
      {"negative maximum rounds toward zero", {-95, -5, 10, -5}, -5},
      {"negative value inside", {-43200, 50400, 900, -1000}, -900},
      {"whole 32-bit range", {kMin32, kMax32, 7, kMin32}, kMin32 / 7 * 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NumberDialogModel model(c.values);
    EXPECT_EQ(model.Accept(), c.stored);
  }
}

// Whatever is typed, the value OK stores lies within the limits.
TEST(NumberDialogModel, NothingTypedStoresAValueOutsideTheLimits) {
  // Two of these ranges have limits that are not multiples of their step, and one lies wholly
  // below zero.
  const NumberDialogValues ranges[] = {
      {0, 1000, 10, 500}, {1, 100, 10, 50}, {-95, -5, 10, -50}, {100, 120, 5, 110}};
  const char* texts[] = {"",
                         "-",
                         "abc",
                         "1e3",
                         "99999999999999999999",
                         "-99999999999",
                         "2147483648",
                         "-2147483649",
                         "1005",
                         "0",
                         "-5",
                         "121",
                         "3"};
  for (const auto& range : ranges) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::to_string(range.minimum) + ".." + std::to_string(range.maximum) + " \"" +
                   text + "\"");
      NumberDialogModel model(range);
      // The result is ignored: the bound must hold whether or not the text was taken.
      model.TextTyped(text);
      // Rounding before OK covers both rounding paths in one run.
      model.RoundWorking();
      const int32_t stored = model.Accept();
      EXPECT_GE(stored, range.minimum);
      EXPECT_LE(stored, range.maximum);
    }
  }
}

}  // namespace
}  // namespace kestron
