/*
 * Turns each argument into a field of CommandLine, or into an error message. The arguments are
 * checked independently, with a final check that D and S come together.
 */
#include "app/command_line.h"

#include <array>
#include <cctype>

namespace kestron {
namespace {

// The only speeds accepted; 0 asks for an automatic speed search.
constexpr std::array<uint32_t, 9> kBauds = {0, 150, 300, 600, 1200, 2400, 4800, 9600, 19200};

// A decimal number of at most five digits; anything else is no number.
std::optional<uint32_t> Decimal(const std::string& text) {
  // Five digits keep the value within uint32_t. "00009" gives 9; "123456" and "-1" give no number.
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const MessageCatalogue& messages) {
  CommandLine line;
  const std::string wrong(messages.Text(Msg::WrongCommandLineParameter));
  for (const std::string& arg : args) {
    // Needs at least one character after the colon, so "/B:" alone is rejected.
    bool good = arg.size() > 3 && (arg[0] == '/' || arg[0] == '-') && arg[2] == ':';
    if (good) {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
      const std::string value = arg.substr(3);
      const auto number = Decimal(value);
      switch (letter) {
        case 'B':
          good = false;
          // "/B:0" sets baud 0; "/B:1000" matches no entry and is reported.
          for (const uint32_t baud : kBauds) {
            if (number && *number == baud) {
              line.baud = baud;
              good = true;
            }
          }
          break;
        case 'D':
          // Codes are bytes; 256 and above would read as "not given".
          good = number && *number < 256;
          if (good) line.device_code = static_cast<uint16_t>(*number);
          break;
        case 'S':
          good = number && *number < 256;
          if (good) line.station_code = static_cast<uint16_t>(*number);
          break;
        case 'P':
          // "A" stands for port 9 as well; COM10 has no value here.
          if (value == "A" || value == "a") {
            line.port = 9;
          } else if (number && value.size() == 1) {
            line.port = static_cast<int>(*number);
          } else {
            good = false;
          }
          break;
        case 'O':
          // Any text is taken as the type; the length check already ensures it is not empty.
          line.off_line_type = value;
          break;
        default:
          good = false;
      }
    }
    // The message is the catalogue text followed directly by the argument as typed.
    if (!good) line.messages.push_back(wrong + arg);
  }
  // Giving only one of D and S adds this message, but the given code stays set.
  if ((line.device_code < 256) != (line.station_code < 256)) {
    line.messages.emplace_back(messages.Text(Msg::CommandLineDAndSTogether));
  }
  return line;
}

}  // namespace kestron
