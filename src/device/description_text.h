#pragma once
// One description file in memory, read line by line the way the loader
// expects: lines end at CR or a zero byte, control characters are dropped,
// a line longer than 201 characters continues as the next one, tabs expand
// to the next multiple of 8, and a last line without CR is never seen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/scrambler.h"

namespace kestron {

inline constexpr size_t kMaxDescriptionBytes = 65000;
inline constexpr size_t kMaxLineChars = 201;

class DescriptionText {
 public:
  // Takes the file's bytes (at most kMaxDescriptionBytes); coded files are
  // descrambled first.
  DescriptionText(std::vector<uint8_t> bytes, bool coded,
                  const ScramblerKey& key = kDescriptionKey);

  // The next line, or the end marker (a single character of code 0).
  std::string ReadLine();
  static bool IsEndMarker(const std::string& line) { return line.size() == 1 && line[0] == '\0'; }

  // Lines counted so far (the row of an error message).
  int LineCounter() const { return line_counter_; }

 private:
  std::vector<uint8_t> buffer_;  // the file and one zero byte after it
  size_t end_;                   // position of that zero byte
  size_t position_ = 0;
  int line_counter_ = 0;
};

// The first character that is neither a blank nor a tab; 0 for a blank line.
char FirstCharacter(std::string_view line);

}  // namespace kestron
