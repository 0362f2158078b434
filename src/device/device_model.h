#pragma once
// The device type model: what a device description declares, in the tables
// every other part of the program reads by index or by name. One device type
// is loaded at a time; a new load replaces the tables' contents.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/fixed_table.h"

namespace kestron {

// Value types, written as one letter in the description.
namespace type_code {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kC = 1;  // 8-bit unsigned
inline constexpr uint8_t kB = 2;  // 8-bit unsigned
inline constexpr uint8_t kI = 3;  // 16-bit signed
inline constexpr uint8_t kW = 4;  // 16-bit unsigned
inline constexpr uint8_t kL = 5;  // 32-bit
inline constexpr uint8_t kU = 6;  // 32-bit
inline constexpr uint8_t kR = 7;  // real, edited and shown only
inline constexpr uint8_t kS = 8;  // text of fixed length
inline constexpr uint8_t kN = 9;  // one bit choosing one of two values
inline constexpr uint8_t kO = 10;  // equation operand
inline constexpr uint8_t kT = 11;  // equation destination
}  // namespace type_code

// The code of a type letter (either case); nullopt for any other letter.
std::optional<uint8_t> TypeCodeFromLetter(char letter);
// The letter of a code, '?' for none.
char TypeLetterOf(uint8_t code);

// Screen kinds.
inline constexpr uint8_t kParameterScreen = 1;
inline constexpr uint8_t kOnLineScreen = 2;
inline constexpr uint8_t kEventScreen = 3;

// Display modes of a value field.
inline constexpr uint8_t kModeDecimal = 0;
inline constexpr uint8_t kModeHex = 1;
inline constexpr uint8_t kModeExponent = 2;

inline constexpr size_t kMaxNameLength = 20;

struct TStatic_text {
  uint16_t left = 0;
  uint16_t top = 0;  // ((screen - 1) x 25 + row) x 12
  std::string text;
  uint8_t kind = 0;
};

struct TScreen_field {
  std::string variable;  // empty until a definition names it
  std::string tag;       // up to 4 characters
  uint8_t width = 1;
  uint8_t decimals = 0;  // exponent digits in exponent mode
  uint8_t mode = kModeDecimal;
  uint8_t screen = 0;
  uint16_t column = 0;
  uint16_t row = 0;  // (screen - 1) x 25 + row within the screen
};

struct TPara_valtozok {
  std::string name;
  uint8_t type = type_code::kNone;
  int32_t minimum = 0;  // "S": the length; "N": the value when the bit is clear
  int32_t maximum = 0;  // "S": the length; "N": the value when the bit is set
  int32_t step = 0;
  int32_t value = 0;
  double real_minimum = 0;
  double real_maximum = 0;
  double real_step = 0;
  double real_value = 0;
  std::string text;  // "S" and "T" values; "-" for "N"
  bool is_protected = true;
};

struct TOnLIne_valtozok {
  std::string name;
  uint8_t type = type_code::kNone;
  int32_t value = 0;  // for "S": the text length
  double real = 0;
  std::string text;
};

struct TOnLine_kiertekelo {
  std::string name;
  uint8_t type = type_code::kNone;
  std::string formula;
  uint16_t false_code = 0;
  uint16_t true_code = 0;
  int32_t value = 0;
  double real = 0;
  std::string text;
};

struct TChannel_def {
  std::string name;
  uint16_t off_code = 0;
  uint16_t on_code = 0;
};

// Bit text kinds.
inline constexpr uint8_t kBitTextP = 0;
inline constexpr uint8_t kBitTextI = 1;
inline constexpr uint8_t kBitTextE = 2;
inline constexpr uint8_t kBitTextD = 3;

struct TBitDef {
  uint8_t kind = kBitTextP;
  uint16_t number = 0;
  std::string text;
};

struct TCommand {
  std::string caption;
  uint8_t first_code = 0;
  uint8_t second_code = 0;
  uint16_t third_code = 0;
};

inline constexpr size_t kChannelCount = 64;

struct DeviceTypeModel {
  FixedTable<TStatic_text, 1000> static_texts;
  FixedTable<TScreen_field, 1000> parameter_fields;
  FixedTable<TScreen_field, 1000> online_fields;
  FixedTable<TScreen_field, 1000> event_fields;
  FixedTable<TPara_valtozok, 1000> parameters;
  FixedTable<TOnLIne_valtozok, 1000> online_variables;
  FixedTable<TOnLine_kiertekelo, 1000> online_evaluators;
  FixedTable<TOnLIne_valtozok, 1000> event_variables;
  FixedTable<TOnLine_kiertekelo, 1000> event_evaluators;
  std::array<TChannel_def, kChannelCount> channels{};  // channel n is channels[n - 1]
  FixedTable<TBitDef, 1000> bit_texts;
  FixedTable<TCommand, 100> commands;

  bool loaded = false;
  bool equations = false;  // an "O" or "T" parameter was declared
  uint16_t max_equation_elements = 0;
  uint16_t section4_number = 0;  // number lines of the block file, kept as read
  uint16_t section7_number = 0;

  FixedTable<TScreen_field, 1000>& FieldsOfKind(uint8_t kind);
  const FixedTable<TScreen_field, 1000>& FieldsOfKind(uint8_t kind) const;

  // Exact, case-sensitive lookups; the first match in table order wins.
  int FindParameter(std::string_view name) const;
  int FindOnlineVariable(std::string_view name) const;
  int FindOnlineEvaluator(std::string_view name) const;
  int FindEventVariable(std::string_view name) const;
  int FindEventEvaluator(std::string_view name) const;
  const TBitDef* FindBitText(int number) const;
};

// Clears what an unload clears: the counts of the fixed texts, the field
// tables, the parameter, on-line variable and control tables, and the
// loaded and equations flags.
void UnloadDeviceType(DeviceTypeModel& model);

// Empties every table and resets every flag and number: what a load starts
// from, so that nothing of the previous type survives into the next.
void ClearDeviceType(DeviceTypeModel& model);

}  // namespace kestron
