#pragma once
// The text of a settings file as the parser reads it: UTF-8 or 8-bit text
// as it stands, and UTF-16 (what the registry editor of Windows exports,
// with its byte-order mark) converted to UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace kestron {

// The text without its byte-order mark, UTF-16 in either byte order turned
// into UTF-8. nullopt for UTF-16 that is cut in the middle of a character
// or holds an unpaired surrogate.
std::optional<std::string> DecodeSettingsText(std::string_view bytes);

}  // namespace kestron
