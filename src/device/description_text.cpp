#include "device/description_text.h"

namespace kestron {

DescriptionText::DescriptionText(std::vector<uint8_t> bytes, bool coded, const ScramblerKey& key)
    : buffer_(std::move(bytes)), end_(buffer_.size()) {
  buffer_.push_back(0);
  if (coded) {
    Descramble(buffer_, key);
    // The byte after the file stays the end of the text: a coded file whose
    // last line has no CR must not read past the buffer.
    buffer_[end_] = 0;
  }
}

std::string DescriptionText::ReadLine() {
  if (position_ > end_) return std::string(1, '\0');
  ++line_counter_;
  std::string line;
  while (position_ <= end_ && line.size() < kMaxLineChars) {
    const uint8_t c = buffer_[position_++];
    if (c > 27 || c == 9) line += static_cast<char>(c);
    if (c == 0 || c == 13) break;
  }
  if (position_ > end_) return std::string(1, '\0');
  std::string expanded;
  for (char c : line) {
    if (c != '\t') {
      expanded += c;
      continue;
    }
    do {
      expanded += ' ';
    } while (expanded.size() % 8 != 0);
  }
  return expanded;
}

char FirstCharacter(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t') return c;
  }
  return '\0';
}

}  // namespace kestron
