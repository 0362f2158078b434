#pragma once
// A typed key/value store in the shape of the Windows registry: keys hold
// named values of type integer (dword), string or binary. It is kept as a
// readable text file in the .reg style:
//
//   [HKEY_CURRENT_USER\software\Kestron for Windows 32 bit]
//   "ComPort"=dword:00000001
//   "Device Directory"="/home/user/devices"
//   "Last Run"=hex:00,00,00,00,00,00,00,00
//
// Booleans are dwords 0 and 1, as the registry keeps them. A value read with
// the wrong type counts as missing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestron {

class RegStore {
 public:
  using Binary = std::vector<uint8_t>;
  using Value = std::variant<uint32_t, std::string, Binary>;

  std::optional<int32_t> ReadInteger(std::string_view key, std::string_view name) const;
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;
  std::optional<bool> ReadBool(std::string_view key, std::string_view name) const;
  std::optional<Binary> ReadBinary(std::string_view key, std::string_view name) const;
  bool Exists(std::string_view key, std::string_view name) const;

  void WriteInteger(std::string_view key, std::string_view name, int32_t value);
  void WriteString(std::string_view key, std::string_view name, std::string value);
  void WriteBool(std::string_view key, std::string_view name, bool value);
  void WriteBinary(std::string_view key, std::string_view name, Binary value);

  // The names and values of one key, in name order.
  const std::map<std::string, Value>* Key(std::string_view key) const;

  // Reads the text form. Lines it does not understand are skipped; what it
  // understood is kept, so a damaged file loses only its damaged lines.
  // understood, when given, receives the number of header and key lines
  // found: 0 for text that is no settings file at all.
  static RegStore Parse(std::string_view text, size_t* understood = nullptr);
  std::string Serialize() const;

  bool Empty() const { return keys_.empty(); }

 private:
  const Value* Find(std::string_view key, std::string_view name) const;
  // Key names ignore letter case, as the registry's do.
  struct KeyLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, std::map<std::string, Value>, KeyLess> keys_;
};

}  // namespace kestron
