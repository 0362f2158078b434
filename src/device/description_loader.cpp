/*
 * Loads a device type description from a screen file and a block file into a DeviceTypeModel, and
 * turns failures into a result that names the file and row. LoadDescription and
 * LoadDescriptionFromBytes both go through LoadParts. LoadParts clears the model, has ParsePart
 * parse the screen part and then the block part, and sets model.loaded only when both succeed. The
 * errors raised here are thrown as LoadFailure, whether from the file reader, the ParseContext
 * helpers or the number converters. LoadParts catches them in one place, and Failed fills in the
 * result.
 */
#include "device/description_loader.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "device/description_parse.h"
#include "device/file_names.h"
#include "device/regular_file.h"

namespace kestron {
namespace description {

void ParseContext::Error2(Msg detail) const {
  Error2(std::string(messages.Text(detail)));
}

// Fatal with code 2. The message joins the prefix, the file name, the current value of the text's
// line counter, the row suffix and the detail.
void ParseContext::Error2(const std::string& detail) const {
  throw LoadFailure{LoadOutcome::Fatal, 2,
                    std::string(messages.Text(Msg::ErrorPrefix)) + file +
                        std::string(messages.Text(Msg::FileWord)) +
                        std::to_string(text.LineCounter()) +
                        std::string(messages.Text(Msg::RowSuffix)) + detail};
}

// Like Error2, but with code 9 and the unknown-data-type suffix before the detail.
void ParseContext::Error9(const std::string& detail) const {
  throw LoadFailure{LoadOutcome::Fatal, 9,
                    std::string(messages.Text(Msg::ErrorPrefix)) + file +
                        std::string(messages.Text(Msg::FileWord)) +
                        std::to_string(text.LineCounter()) +
                        std::string(messages.Text(Msg::RowUnknownDataType)) + detail};
}

// Code 7 carries no row, since the end of the text has been reached.
void ParseContext::Error7(Msg detail) const {
  throw LoadFailure{LoadOutcome::Fatal, 7,
                    std::string(messages.Text(Msg::FileUnexpectedEnd)) + file +
                        std::string(messages.Text(detail))};
}

// Does not throw: the warning is collected with its file and row, and parsing goes on.
void ParseContext::Warn(const std::string& what) const {
  warnings.push_back(file + " row " + std::to_string(text.LineCounter()) + ": " + what);
}

// Text starting with "$" is hexadecimal; any other text is decimal with an optional sign. Empty or
// malformed text gives nullopt.
std::optional<int64_t> ParseInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '$') {
    // Hexadecimal: up to 16 digits, taken as the bits of a 64-bit number.
    if (text.size() < 2 || text.size() > 17) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
      const int c = std::tolower(static_cast<unsigned char>(text[i]));
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) return std::nullopt;
      // "$FF" gives 255, and "$FFFFFFFFFFFFFFFF" sets all 64 bits, which read back as -1.
      value = value << 4 | static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(value);
  }
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  // A sign with no digits after it is refused.
  if (i >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Accepts the digit only if value * 10 + digit stays at or below the largest int64_t.
    // "9223372036854775807" is accepted and "9223372036854775808" refused. Because the magnitude
    // is checked before negation, "-9223372036854775808" is refused as well.
    if (value > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - digit) / 10) {
      return std::nullopt;  // does not fit in 64 bits
    }
    value = value * 10 + digit;
  }
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

namespace {

// Thrown with error code 0 and a message that quotes the offending text.
[[noreturn]] void ConversionFailure(const std::string& text, const char* what) {
  throw LoadFailure{LoadOutcome::ConversionError, 0,
                    "'" + text + "' is not a valid " + what + " value"};
}

}  // namespace

int32_t ToInt32(const std::string& text, const MessageCatalogue&) {
  const auto value = ParseInteger(text);
  if (!value) ConversionFailure(text, "integer");
  // At most eight hex digits are allowed, so "$FFFFFFFF" gives -1 and "$100000000" is refused.
  if (text[0] == '$') {
    // Up to eight hexadecimal digits give the 32 bits as written.
    if (text.size() > 9) ConversionFailure(text, "integer");
    return static_cast<int32_t>(static_cast<uint32_t>(*value));
  }
  // Decimal values must fit the 32-bit range, so "2147483648" is refused.
  if (*value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max()) {
    ConversionFailure(text, "integer");
  }
  return static_cast<int32_t>(*value);
}

int64_t ToInt64(const std::string& text, const MessageCatalogue&) {
  const auto value = ParseInteger(text);
  if (!value) ConversionFailure(text, "integer");
  return *value;
}

// The characters are pre-checked because strtod also accepts forms such as "inf", "nan" and
// "0x1p3". Their letters are refused here.
double ToReal(const std::string& text, const MessageCatalogue&) {
  // Digits, sign, one point and an exponent only: no "inf", "nan" or hex.
  bool digits = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') {
      ConversionFailure(text, "floating point");
    }
  }
  if (!digits) ConversionFailure(text, "floating point");
  // errno is reset so that ERANGE can only come from this call; "1e999" fails this way. The end
  // check refuses text that strtod stops short of, such as "1.2.3" or "1e".
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) {
    ConversionFailure(text, "floating point");
  }
  return value;
}

}  // namespace description

namespace {

using description::LoadFailure;

std::string TooLongMessage(const std::string& path, const MessageCatalogue& messages) {
  return std::string(messages.Text(Msg::FileTooLong)) + path +
         std::string(messages.Text(Msg::FileSizeLimit));
}

// Reads a whole file, at most the size limit. What is no regular file
// cannot be opened as a description.
std::vector<uint8_t> ReadDescriptionFile(const std::string& path,
                                         const MessageCatalogue& messages) {
  std::vector<uint8_t> bytes;
  // The size limit is passed to the reader, so an oversized file is reported as TooLong rather
  // than read.
  switch (ReadRegularFile(path, kMaxDescriptionBytes, bytes)) {
    case RegularFileRead::Ok:
      return bytes;
    case RegularFileRead::CannotOpen:
    // A path that cannot be opened, or is not a regular file, counts as not found, with code 1.
    case RegularFileRead::NotRegular:
      throw LoadFailure{LoadOutcome::FileNotFound, 1,
                        std::string(messages.Text(Msg::FileCannotOpen)) + path};
    case RegularFileRead::TooLong:
      throw LoadFailure{LoadOutcome::Fatal, 4, TooLongMessage(path, messages)};
    // A read error leaves the switch and reaches the throw with code 6, as does any value not
    // listed.
    case RegularFileRead::ReadError:
      break;
  }
  throw LoadFailure{LoadOutcome::Fatal, 6, std::string(messages.Text(Msg::FileReadError)) + path};
}

// Reads one of the two files' text; returns its line counter through row on failure.
void ParsePart(DeviceTypeModel& model, std::vector<uint8_t> bytes, const std::string& name,
               bool screen, bool coded, const MessageCatalogue& messages, const ScramblerKey& key,
               std::vector<std::string>& warnings, int& row) {
  // Bytes handed in by LoadDescriptionFromBytes bypass the limited reader, so the size is checked
  // here as well.
  if (bytes.size() > kMaxDescriptionBytes) {
    throw LoadFailure{LoadOutcome::Fatal, 4, TooLongMessage(name, messages)};
  }
  DescriptionText text(std::move(bytes), coded, key);
  description::ParseContext context{model, messages, name, text, warnings};
  try {
    if (screen) {
      description::ReadScreenFile(context);
    } else {
      description::ReadBlockFile(context);
    }
  } catch (const LoadFailure&) {
    // The row is taken before rethrowing, because the text and its line counter are destroyed when
    // this function is left.
    row = text.LineCounter();
    throw;
  }
}

DescriptionLoadResult Failed(DeviceTypeModel& model, const LoadFailure& failure,
                             const std::string& file, int row, DescriptionLoadResult result) {
  result.outcome = failure.outcome;
  result.error_code = failure.error_code;
  result.message = failure.message;
  result.file = file;
  result.row = row;
  // A missing file leaves nothing loaded; other failures keep what was read.
  if (failure.outcome == LoadOutcome::FileNotFound) ClearDeviceType(model);
  // Set on every failure, so a partly filled model is never marked as loaded.
  model.loaded = false;
  return result;
}

}  // namespace

std::string ScreenFilePath(const std::string& base, bool coded) {
  return base + (coded ? ".GRF" : ".GRA");
}

std::string BlockFilePath(const std::string& base, bool coded) {
  return base + (coded ? ".BLK" : ".BLA");
}

namespace {

// Parses the screen file, then the block file, each fetched only when its turn comes.
DescriptionLoadResult LoadParts(
    DeviceTypeModel& model, const std::string& screen, const std::string& block, bool coded,
    const MessageCatalogue& messages, const ScramblerKey& key,
    const std::function<std::vector<uint8_t>(const std::string&)>& read) {
  // Cleared first, so no fields of a previously loaded type mix with the new one.
  ClearDeviceType(model);
  DescriptionLoadResult result;
  // Switched to the block file before that file is read, so a read failure there is reported
  // against the block file.
  const std::string* current = &screen;
  // Stays 0 when the failure comes from reading a file or from the size check, because no text
  // exists yet at that point.
  int row = 0;
  try {
    // The block file is read only after the screen part has parsed without a failure.
    ParsePart(model, read(screen), screen, true, coded, messages, key, result.warnings, row);
    current = &block;
    ParsePart(model, read(block), block, false, coded, messages, key, result.warnings, row);
  } catch (const LoadFailure& failure) {
    return Failed(model, failure, *current, row, std::move(result));
  }
  model.loaded = true;
  return result;
}

}  // namespace

DescriptionLoadResult LoadDescriptionFromBytes(
    DeviceTypeModel& model, std::vector<uint8_t> screen_bytes, const std::string& screen_name,
    std::vector<uint8_t> block_bytes, const std::string& block_name, bool coded,
    const MessageCatalogue& messages, const ScramblerKey& key) {
  return LoadParts(model, screen_name, block_name, coded, messages, key,
                   [&](const std::string& name) {
                     // Each buffer is moved out when its name is requested.
                     return std::move(name == screen_name ? screen_bytes : block_bytes);
                   });
}

DescriptionLoadResult LoadDescription(DeviceTypeModel& model, const std::string& base, bool coded,
                                      const MessageCatalogue& messages, const ScramblerKey& key) {
  // Letter case of the extensions does not count, as on the file systems
  // the libraries come from.
  return LoadParts(model, ExistingPathIgnoringCase(ScreenFilePath(base, coded)),
                   ExistingPathIgnoringCase(BlockFilePath(base, coded)), coded, messages, key,
                   [&](const std::string& path) { return ReadDescriptionFile(path, messages); });
}

}  // namespace kestron
