/*
 * Implements RegStore as a map of keys, compared without letter case, to maps of named values,
 * each a dword, a string or a byte vector. Write calls create the key when it is missing and
 * replace any value of the same name whatever its type. Read calls return nothing when the key,
 * the name or the stored type does not match. Parse rebuilds a store from .reg text line by line,
 * keeping the lines it understands, and Serialize writes the header and then every key and value
 * in map order.
 */
#include "app/reg_store.h"

#include <algorithm>
#include <cstdio>

#include "device/file_names.h"

namespace kestron {

// Compares character by character after LowerAscii, so "Software" and "SOFTWARE" are one key; when
// one name is a prefix of the other, the shorter sorts first.
bool RegStore::KeyLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = LowerAscii(a[i]);
    const char y = LowerAscii(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

std::string Quote(std::string_view text) {
  // Backslash and quote get a backslash in front, so Unquote reads the same text back; a\b is
  // written as "a\\b".
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    // A value is one line of the file: line breaks cannot be kept.
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out + "\"";
}

// Reads a quoted string at the start of text; returns the rest after it.
std::optional<std::string_view> Unquote(std::string_view text, std::string& out) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  out.clear();
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      // A backslash takes the next character as it is; a backslash as the last character means the
      // line was cut off.
      if (++i >= text.size()) return std::nullopt;
      out += text[i];
    } else if (c == '"') {
      return text.substr(i + 1);
    } else {
      out += c;
    }
  }
  return std::nullopt;  // no closing quote: a truncated line
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint32_t> ParseDword(std::string_view hex) {
  // Needs exactly eight hex digits, the form Serialize writes with %08x; "0000002a" gives 42,
  // while "2a" is refused.
  if (hex.size() != 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : hex) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return value;
}

std::optional<RegStore::Binary> ParseHexBytes(std::string_view text) {
  RegStore::Binary bytes;
  // Reads pairs of hex digits separated by commas: "00,ff" gives {0, 255} and empty text gives an
  // empty vector, while a lone digit or any other separator refuses the whole value.
  while (!text.empty()) {
    if (text.size() < 2) return std::nullopt;
    const int hi = HexDigit(text[0]);
    const int lo = HexDigit(text[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    text.remove_prefix(2);
    if (!text.empty()) {
      if (text.front() != ',') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  return bytes;
}

// Removes blanks and tabs at both ends and a carriage return at the end, so files with CRLF line
// ends read the same.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

const RegStore::Value* RegStore::Find(std::string_view key, std::string_view name) const {
  const auto k = keys_.find(key);
  if (k == keys_.end()) return nullptr;
  // Value names are compared exactly, unlike key names.
  const auto v = k->second.find(std::string(name));
  return v == k->second.end() ? nullptr : &v->second;
}

bool RegStore::Exists(std::string_view key, std::string_view name) const {
  return Find(key, name) != nullptr;
}

std::optional<int32_t> RegStore::ReadInteger(std::string_view key, std::string_view name) const {
  const Value* v = Find(key, name);
  if (!v || !std::holds_alternative<uint32_t>(*v)) return std::nullopt;
  // Dwords are kept unsigned; the cast gives back the negative numbers WriteInteger stored, for
  // example -1 kept as 0xffffffff.
  return static_cast<int32_t>(std::get<uint32_t>(*v));
}

std::optional<std::string> RegStore::ReadString(std::string_view key,
                                                std::string_view name) const {
  const Value* v = Find(key, name);
  if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}

std::optional<bool> RegStore::ReadBool(std::string_view key, std::string_view name) const {
  const auto value = ReadInteger(key, name);
  if (!value) return std::nullopt;
  // Any non-zero dword counts as true, not only 1.
  return *value != 0;
}

std::optional<RegStore::Binary> RegStore::ReadBinary(std::string_view key,
                                                     std::string_view name) const {
  const Value* v = Find(key, name);
  if (!v || !std::holds_alternative<Binary>(*v)) return std::nullopt;
  return std::get<Binary>(*v);
}

void RegStore::WriteInteger(std::string_view key, std::string_view name, int32_t value) {
  // operator[] creates the key and the name when they are missing.
  keys_[std::string(key)][std::string(name)] = static_cast<uint32_t>(value);
}

void RegStore::WriteString(std::string_view key, std::string_view name, std::string value) {
  keys_[std::string(key)][std::string(name)] = std::move(value);
}

void RegStore::WriteBool(std::string_view key, std::string_view name, bool value) {
  WriteInteger(key, name, value ? 1 : 0);
}

void RegStore::WriteBinary(std::string_view key, std::string_view name, Binary value) {
  keys_[std::string(key)][std::string(name)] = std::move(value);
}

const std::map<std::string, RegStore::Value>* RegStore::Key(std::string_view key) const {
  const auto k = keys_.find(key);
  return k == keys_.end() ? nullptr : &k->second;
}

RegStore RegStore::Parse(std::string_view text, size_t* understood) {
  RegStore store;
  std::string key;
  size_t recognised = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string joined(Trim(text.substr(0, end)));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The registry editor wraps long hex values: a line ending in "\" goes
    // on in the next one.
    while (!joined.empty() && joined.back() == '\\' && joined.find("=hex") != std::string::npos &&
           !text.empty()) {
      // Drops the backslash and appends the next trimmed line; only lines holding "=hex" continue,
      // so a string value ending in a backslash stays one line.
      joined.pop_back();
      end = text.find('\n');
      joined += Trim(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    const std::string_view line = joined;
    if (line.empty() || line.front() == ';') continue;
    // Both the version 5.00 header and the older REGEDIT4 header count as understood lines.
    if (line == kHeader || line == "REGEDIT4") {
      ++recognised;
      continue;
    }
    if (line.front() == '[') {
      // A section line without a closing bracket clears key, so the values after it are skipped
      // rather than filed under the previous key.
      key = line.back() == ']' ? std::string(line.substr(1, line.size() - 2)) : std::string();
      if (!key.empty()) ++recognised;
      continue;
    }
    // Values that come before any key line have no key to go into.
    if (key.empty()) continue;
    std::string name;
    auto rest = Unquote(line, name);
    // A line counts only when a quoted name is followed at once by "="; a default value written as
    // @= is therefore skipped.
    if (!rest || rest->empty() || rest->front() != '=') continue;
    const std::string_view data = rest->substr(1);
    std::string text_value;
    // rfind at position 0 tests for a prefix; a dword or hex value that fails to parse is dropped
    // and leaves any earlier value of that name in place.
    if (data.rfind("dword:", 0) == 0) {
      if (auto dword = ParseDword(data.substr(6))) store.keys_[key][name] = *dword;
    } else if (data.rfind("hex:", 0) == 0) {
      if (auto bytes = ParseHexBytes(data.substr(4))) store.keys_[key][name] = std::move(*bytes);
    } else if (auto after = Unquote(data, text_value); after && Trim(*after).empty()) {
      store.keys_[key][name] = std::move(text_value);
    }
  }
  // Only header and key lines are counted, so a text of value lines alone reports 0.
  if (understood) *understood = recognised;
  return store;
}

std::string RegStore::Serialize() const {
  std::string out(kHeader);
  out += "\n";
  for (const auto& [key, values] : keys_) {
    // Keys come out in KeyLess order and names in plain string order, with a blank line before
    // each key section.
    out += "\n[" + key + "]\n";
    for (const auto& [name, value] : values) {
      out += Quote(name) + "=";
      if (const auto* dword = std::get_if<uint32_t>(&value)) {
        char hex[16];
        // Eight lowercase hex digits, so 1 becomes dword:00000001, the form ParseDword accepts.
        std::snprintf(hex, sizeof hex, "%08x", *dword);
        out += std::string("dword:") + hex;
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        out += Quote(*text);
      } else {
        // The bytes go on one line, comma separated, without continuation lines; Parse reads this
        // form as well as wrapped lines.
        out += "hex:";
        const auto& bytes = std::get<Binary>(value);
        for (size_t i = 0; i < bytes.size(); ++i) {
          char hex[4];
          std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
          if (i > 0) out += ',';
          out += hex;
        }
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace kestron
