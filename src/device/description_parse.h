#pragma once
// Shared by the screen file and block file readers: how a load fails and how
// numbers are read.

#include <cstdint>
#include <string>

#include "app/messages.h"
#include "device/description_loader.h"
#include "device/description_text.h"

namespace kestron::description {

// Thrown inside the loader only; LoadDescription turns it into a result.
struct LoadFailure {
  LoadOutcome outcome;
  int error_code;
  std::string message;
};

struct ParseContext {
  DeviceTypeModel& model;
  const MessageCatalogue& messages;
  std::string file;
  DescriptionText& text;
  std::vector<std::string>& warnings;

  // "Error " + file + " file " + row + " row." + detail
  [[noreturn]] void Error2(Msg detail) const;
  [[noreturn]] void Error2(const std::string& detail) const;
  // "Error " + file + " file " + row + " row.  Unknown datatype!" + detail
  [[noreturn]] void Error9(const std::string& detail) const;
  // "The file below had an unexpected end: " + file + detail
  [[noreturn]] void Error7(Msg detail) const;
  void Warn(const std::string& what) const;
};

// Integers in decimal, or hexadecimal with a leading "$"; a text that does
// not convert ends the load with a conversion error.
int32_t ToInt32(const std::string& text, const MessageCatalogue& messages);
// The same, up to 64 bits wide.
int64_t ToInt64(const std::string& text, const MessageCatalogue& messages);
// Reals in decimal notation with "." and an optional exponent.
double ToReal(const std::string& text, const MessageCatalogue& messages);
// Integer conversion without failing: nullopt when it does not convert.
std::optional<int64_t> ParseInteger(const std::string& text);

void ReadScreenFile(ParseContext& context);
void ReadBlockFile(ParseContext& context);

}  // namespace kestron::description
