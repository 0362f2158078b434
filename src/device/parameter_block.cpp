/*
 * Converts parameter values to and from the block bytes, in declaration order. Consecutive "N"
 * parameters share bytes, one bit each from the lowest bit up, and a run longer than eight
 * continues in a further byte; "R" and "O" take no bytes. EncodeParameters writes through Writer,
 * which stops at the buffer's end. DecodeParameters reads with the same layout and stops at the
 * first value that does not fit. DownloadStream frames a block for sending, and ResetParameters
 * and ClearEquations set values back without touching any block.
 */
#include "device/parameter_block.h"

#include <algorithm>

#include "device/block_lengths.h"
#include "link/frame.h"
#include "link/protocol_log.h"

namespace kestron {
namespace {

// Equation destinations ("T") always take this many bytes, padded with code 0; of the 21
// characters that reset and clear give them, only these are encoded.
constexpr size_t kEquationCodeBytes = 20;

size_t TextLength(const TPara_valtozok& p) {
  // The low byte of minimum gives an "S" text's length: minimum 300 gives 44, and a negative
  // minimum counts through its unsigned form.
  return static_cast<uint32_t>(p.minimum) % 256;
}

// Appends bytes, refusing to pass the buffer's end.
class Writer {
 public:
  explicit Writer(ParameterBlock& block) : block_(block) {}
  bool Put(uint8_t byte) {
    if (at_ >= block_.bytes.size()) return false;
    block_.bytes[at_++] = byte;
    return true;
  }
  size_t Size() const { return at_; }
  // Valid only after at least one Put; the "N" run calls it right after putting its byte.
  uint8_t& Last() { return block_.bytes[at_ - 1]; }

 private:
  ParameterBlock& block_;
  size_t at_ = 0;
};

bool EncodeOne(const TPara_valtozok& p, Writer& out) {
  const auto v = static_cast<uint32_t>(p.value);
  switch (p.type) {
    case type_code::kC:
    case type_code::kB:
      return out.Put(static_cast<uint8_t>(v));
    case type_code::kI:
      return out.Put(static_cast<uint8_t>(v)) && out.Put(static_cast<uint8_t>(v >> 8));
    // For values 0 to 65535 this gives the low byte and then the high byte.
    case type_code::kW:
      // Value modulo 256, then value divided by 256.
      return out.Put(static_cast<uint8_t>(p.value % 256)) &&
             out.Put(static_cast<uint8_t>(p.value / 256));
    case type_code::kL:
    case type_code::kU:
      return out.Put(static_cast<uint8_t>(v)) && out.Put(static_cast<uint8_t>(v >> 8)) &&
             out.Put(static_cast<uint8_t>(v >> 16)) && out.Put(static_cast<uint8_t>(v >> 24));
    case type_code::kS: {
      // A text shorter than its length (only a file can make one) is padded with ".".
      const size_t n = TextLength(p);
      for (size_t i = 0; i < n; ++i) {
        // Bytes past the text's end become "."; a text longer than its length is cut.
        if (!out.Put(static_cast<uint8_t>(i < p.text.size() ? p.text[i] : '.'))) return false;
      }
      return true;
    }
    case type_code::kT:
      for (size_t i = 0; i < kEquationCodeBytes; ++i) {
        if (!out.Put(static_cast<uint8_t>(i < p.text.size() ? p.text[i] : '\0'))) return false;
      }
      return true;
    default:
      return true;  // "R" and "O" are not part of the block
  }
}

}  // namespace

bool EncodeParameters(const DeviceTypeModel& model, ParameterBlock& block) {
  block.bytes.fill(0);
  block.length = 0;
  Writer out(block);
  int bit = 8;  // 8: no "N" byte open
  for (const auto& p : model.parameters) {
    if (p.type == type_code::kN) {
      if (bit == 8) {
        if (!out.Put(0)) return false;
        bit = 0;
      }
      // A bit is set whenever the value differs from its minimum. Three "N" values at minimum,
      // maximum, maximum give the byte 6.
      if (p.value != p.minimum) out.Last() |= static_cast<uint8_t>(1u << bit);
      ++bit;
      continue;
    }
    bit = 8;  // the run ended: the next "N" opens a new byte
    if (!EncodeOne(p, out)) {
      block.length = 0;
      return false;
    }
  }
  block.length = static_cast<int32_t>(out.Size());
  return true;
}

DecodeResult DecodeParameters(DeviceTypeModel& model, std::span<const uint8_t> block) {
  DecodeResult result;
  // This is what the description needs, from ParameterBlockLength, not how far reading got.
  result.consumed = ParameterBlockLength(model);
  result.lengths_match = result.consumed == block.size();
  size_t at = 0;
  const auto fits = [&](size_t n) { return at + n <= block.size(); };
  uint8_t mask = 0;  // 0: no "N" run open
  for (auto& p : model.parameters) {
    if (p.type == type_code::kN) {
      if (mask == 0) mask = 1;
      // An "N" bit beyond the block ends reading but returns normally, keeping the earlier values.
      if (!fits(1)) break;
      p.value = (block[at] & mask) ? p.maximum : p.minimum;
      mask = static_cast<uint8_t>(mask << 1);
      if (mask == 0) ++at;  // the eighth bit closed the byte
      continue;
    }
    // A run that ended before its eighth bit leaves its byte partly used; the next value starts at
    // the following byte.
    if (mask != 0) {
      ++at;  // the run ended inside a byte
      mask = 0;
    }
    switch (p.type) {
      case type_code::kC:
      case type_code::kB:
        if (!fits(1)) return result;
        p.value = block[at];
        at += 1;
        break;
      case type_code::kI: {
        if (!fits(2)) return result;
        // Two bytes, low first, read as signed 16-bit: FF FF gives 65535, which becomes -1.
        const int32_t raw = block[at] | (block[at + 1] << 8);
        p.value = raw > 32767 ? raw - 65536 : raw;
        at += 2;
        break;
      }
      case type_code::kW:
        if (!fits(2)) return result;
        // "W" stays unsigned: FF FF gives 65535.
        p.value = block[at] | (block[at + 1] << 8);
        at += 2;
        break;
      case type_code::kL:
      case type_code::kU:
        if (!fits(4)) return result;
        p.value = static_cast<int32_t>(static_cast<uint32_t>(block[at]) |
                                       static_cast<uint32_t>(block[at + 1]) << 8 |
                                       static_cast<uint32_t>(block[at + 2]) << 16 |
                                       static_cast<uint32_t>(block[at + 3]) << 24);
        at += 4;
        break;
      case type_code::kS: {
        const size_t n = TextLength(p);
        if (!fits(n)) return result;
        // The text takes exactly its length in bytes, code 0 included, replacing whatever it held.
        p.text.assign(reinterpret_cast<const char*>(block.data() + at), n);
        at += n;
        break;
      }
      case type_code::kT:
        if (!fits(kEquationCodeBytes)) return result;
        p.text.assign(reinterpret_cast<const char*>(block.data() + at), kEquationCodeBytes);
        at += kEquationCodeBytes;
        break;
      default:
        break;
    }
  }
  return result;
}

std::vector<uint8_t> DownloadStream(std::span<const uint8_t> block) {
  std::vector<uint8_t> stream;
  stream.reserve(block.size() + 3);
  // The length goes low byte first: a 300-byte block starts with 44 and 1.
  stream.push_back(static_cast<uint8_t>(block.size() % 256));
  stream.push_back(static_cast<uint8_t>(block.size() / 256));
  stream.insert(stream.end(), block.begin(), block.end());
  // The checksum is taken over both length bytes as well as the block.
  stream.push_back(Checksum(stream));
  return stream;
}

std::vector<std::string> DownloadStreamLog(std::span<const uint8_t> stream) {
  std::vector<std::string> lines{"> Downloading parameter block:"};
  for (auto& line : HexDumpLines(">", stream, 48)) lines.push_back(std::move(line));
  return lines;
}

void ResetParameters(DeviceTypeModel& model) {
  for (auto& p : model.parameters) {
    switch (p.type) {
      case type_code::kR:
        p.real_value = p.real_minimum;
        break;
      case type_code::kS:
        // The length is the minimum limited to 0 to 78, so a negative minimum gives an empty text.
        p.text.assign(static_cast<size_t>(std::clamp<int32_t>(p.minimum, 0, 78)), '.');
        break;
      case type_code::kT:
        p.text.assign(21, '\0');
        break;
      case type_code::kO:
        break;
      default:
        p.value = p.minimum;
        break;
    }
  }
}

void ClearEquations(DeviceTypeModel& model) {
  for (auto& p : model.parameters) {
    if (p.type == type_code::kT) p.text.assign(21, '\0');
  }
}

}  // namespace kestron
