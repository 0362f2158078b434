/*
 * Frames and checks the messages of the remote protocol. ParseMessage cuts one message off the
 * front of a receive buffer. The two validity checks compare a parsed request or answer with the
 * payload size its kind takes. The Encode family builds the kind byte, little-endian length and
 * payload that ParseMessage reads back, and both sides share the 16-bit helpers so they agree on
 * byte order.
 */
#include "link/remote_protocol.h"

namespace kestron::remote {

// Needs at least two bytes and reads the low byte first, so {0x34, 0x12} gives 0x1234.
uint16_t ReadU16(std::span<const uint8_t> bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::vector<uint8_t> U16Bytes(uint16_t value) {
  return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

ParseResult ParseMessage(std::span<const uint8_t> bytes) {
  ParseResult result;
  // With fewer than three bytes the result is kNeedMore with nothing consumed, so the caller keeps
  // the bytes and parses again once more arrive.
  if (bytes.size() < kHeaderSize) return result;
  const size_t length = ReadU16(bytes.subspan(1, 2));
  // This is checked before waiting for the payload, so a header announcing 1025 bytes fails as
  // soon as its three bytes are in.
  if (length > kMaxPayload) {
    result.status = ParseStatus::kBad;
    return result;
  }
  if (bytes.size() < kHeaderSize + length) return result;
  result.status = ParseStatus::kMessage;
  result.message.kind = bytes[0];
  result.message.payload.assign(bytes.begin() + kHeaderSize,
                                bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + length));
  // The caller drops this many bytes from its buffer: a 2-byte payload consumes 5.
  result.consumed = kHeaderSize + length;
  return result;
}

bool IsValidRequest(const Message& message) {
  const size_t n = message.payload.size();
  switch (static_cast<Kind>(message.kind)) {
    case Kind::kHello:
      return n <= kMaxSecret;
    case Kind::kAllocate:
      return n == 2;
    case Kind::kFunctionCode:
      return n == 1;
    case Kind::kWrite:
      return n >= 1 && n <= kMaxPayload;
    case Kind::kRead:
      return n == 2;
    case Kind::kAllocation:
    case Kind::kRelease:
    case Kind::kWaiting:
    case Kind::kPurgeInput:
    case Kind::kDisconnect:
      return n == 0;
    default:
      return false;
  }
}

bool IsValidAnswer(const Message& message, Kind request) {
  // An answer's kind is the request kind with the top bit set, so kWaiting (0x07) is answered as
  // 0x87.
  if (message.kind != (static_cast<uint8_t>(request) | kAnswerBit)) return false;
  const size_t n = message.payload.size();
  switch (request) {
    case Kind::kAllocation:
      return n == 3;
    case Kind::kWaiting:
      return n == 2;
    case Kind::kRead:
      return n <= kMaxPayload;
    default:
      return n == 1;  // a status byte
  }
}

std::vector<uint8_t> Encode(uint8_t kind, std::span<const uint8_t> payload) {
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + payload.size());
  out.push_back(kind);
  // The cast keeps every bit for payloads up to kMaxPayload.
  const auto length = U16Bytes(static_cast<uint16_t>(payload.size()));
  out.insert(out.end(), length.begin(), length.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> EncodeRequest(Kind kind, std::span<const uint8_t> payload) {
  return Encode(static_cast<uint8_t>(kind), payload);
}

std::vector<uint8_t> EncodeAnswer(Kind request, std::span<const uint8_t> payload) {
  return Encode(static_cast<uint8_t>(request) | kAnswerBit, payload);
}

std::vector<uint8_t> EncodeStatusAnswer(Kind request, Status status) {
  const uint8_t byte = static_cast<uint8_t>(status);
  return EncodeAnswer(request, std::span<const uint8_t>(&byte, 1));
}

}  // namespace kestron::remote
