#pragma once
// The request/answer protocol between the port component and the remote
// communication server over a stream socket (docs/remote_protocol.md).
// Every message is a kind byte, a 16-bit little-endian payload length and
// the payload. The client sends requests; the server answers each one, in
// order, with the request's kind plus 0x80, and may send the close notice at
// any time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestron::remote {

inline constexpr size_t kHeaderSize = 3;
// No message carries more: a longer one is a protocol fault.
inline constexpr size_t kMaxPayload = 1024;
// The longest secret a client may present.
inline constexpr size_t kMaxSecret = 256;
inline constexpr uint16_t kDefaultPort = 47632;

enum class Kind : uint8_t {
  kHello = 0x01,       // payload: the shared secret (may be empty)
  kAllocate = 0x02,    // payload: station, device
  kAllocation = 0x03,  // payload: none; answer: held (0/1), station, device
  kRelease = 0x04,
  kFunctionCode = 0x05,  // payload: the function code
  kWrite = 0x06,         // payload: 1..kMaxPayload raw bytes
  kWaiting = 0x07,       // answer: 16-bit count
  kRead = 0x08,          // payload: 16-bit maximum; answer: the bytes
  kPurgeInput = 0x09,
  kDisconnect = 0x0A,
  kServerClose = 0xF0,  // server to client, unsolicited: the server is closing
};

inline constexpr uint8_t kAnswerBit = 0x80;

// Status byte of the answers that carry one.
enum class Status : uint8_t {
  kOk = 0,
  kRefused = 1,        // bad secret, or the device is held by another client
  kNoLine = 2,         // no line of the server serves that station
  kNotAllocated = 3,   // the request needs an allocated device
};

struct Message {
  uint8_t kind = 0;
  std::vector<uint8_t> payload;
};

enum class ParseStatus { kNeedMore, kMessage, kBad };

struct ParseResult {
  ParseStatus status = ParseStatus::kNeedMore;
  Message message;
  size_t consumed = 0;  // bytes of the input the message took
};

// Reads one message from the front of the bytes received so far. A length
// above kMaxPayload is kBad at once, before the payload arrives.
ParseResult ParseMessage(std::span<const uint8_t> bytes);

// A request that a server can act on: a known kind with the payload size
// that kind takes.
bool IsValidRequest(const Message& message);
// An answer the client can take for the request kind it sent.
bool IsValidAnswer(const Message& message, Kind request);

std::vector<uint8_t> Encode(uint8_t kind, std::span<const uint8_t> payload);
std::vector<uint8_t> EncodeRequest(Kind kind, std::span<const uint8_t> payload = {});
std::vector<uint8_t> EncodeAnswer(Kind request, std::span<const uint8_t> payload = {});
std::vector<uint8_t> EncodeStatusAnswer(Kind request, Status status);

uint16_t ReadU16(std::span<const uint8_t> bytes);
std::vector<uint8_t> U16Bytes(uint16_t value);

}  // namespace kestron::remote
