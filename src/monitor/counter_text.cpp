/*
 * Puts the separator before each digit that has a multiple of three digits after it, so 1234567
 * gets one before the 2 and one before the 5.
 */
#include "monitor/counter_text.h"

namespace kestron {

std::string CounterText(uint64_t value, unsigned language) {
  const char separator = language == 1 ? ' ' : language == 2 ? ',' : '.';
  const std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

}  // namespace kestron
