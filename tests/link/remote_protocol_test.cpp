/*
 * Tests the remote link's framing and checks, and the server-address parser. As the cases show, a
 * message is a kind byte, a little-endian 16-bit payload length and the payload. ParseMessage
 * takes one message from the front of a buffer and reports how many bytes it used. Each request
 * kind has its own payload size rule, and an answer's kind is the request's with bit 7 set.
 */
#include "link/remote_protocol.h"

#include <gtest/gtest.h>

#include "link/host_port.h"

namespace kestron::remote {
namespace {

// Narrows each int to uint8_t, so byte lists can be written as plain int literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(RemoteProtocol, ParsesOneMessageAtATimeAndRejectsOversizedLengths) {
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    ParseStatus status;
    size_t consumed;
  };
  // 0x0400 (1024) is the largest length accepted, and 0x0401 is refused from the header alone.
  // consumed stays 0 for both kNeedMore and kBad.
  const Case cases[] = {
      {"nothing", {}, ParseStatus::kNeedMore, 0},
      {"half a header", Bytes({0x05, 0x01}), ParseStatus::kNeedMore, 0},
      {"payload still coming", Bytes({0x05, 0x02, 0x00, 0x10}), ParseStatus::kNeedMore, 0},
      {"empty payload", Bytes({0x07, 0x00, 0x00}), ParseStatus::kMessage, 3},
      {"two messages: the first only", Bytes({0x05, 0x01, 0x00, 0x04, 0x07, 0x00, 0x00}),
       ParseStatus::kMessage, 4},
      {"largest payload header", Bytes({0x06, 0x00, 0x04}), ParseStatus::kNeedMore, 0},
      {"one byte over the limit", Bytes({0x06, 0x01, 0x04}), ParseStatus::kBad, 0},
      {"huge length", Bytes({0x06, 0xFF, 0xFF}), ParseStatus::kBad, 0},
  };
  for (const auto& c : cases) {
    const auto result = ParseMessage(c.input);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.consumed, c.consumed) << c.what;
  }
  // Only the first message is taken: kind 5 with length 1 and payload {4}, which uses 4 bytes and
  // leaves the second message's 3.
  const auto two = ParseMessage(Bytes({0x05, 0x01, 0x00, 0x04, 0x07, 0x00, 0x00}));
  EXPECT_EQ(two.message.kind, 0x05);
  EXPECT_EQ(two.message.payload, Bytes({0x04}));
}

TEST(RemoteProtocol, RequestsNeedTheirKindsPayloadSize) {
  struct Case {
    uint8_t kind;
    size_t size;
    bool valid;
  };
  // Hello takes up to 256 bytes, allocate exactly 2, function code and read exactly 1 and 2, write
  // 1 to 1024, and waiting and disconnect none. The answer kind 0x86 and the unknown 0x00 are
  // refused.
  const Case cases[] = {
      {0x01, 0, true},     {0x01, 256, true},  {0x01, 257, false},  // hello and its secret
      {0x02, 2, true},     {0x02, 1, false},   {0x02, 3, false},    // allocate
      {0x05, 1, true},     {0x05, 0, false},                        // function code
      {0x06, 1, true},     {0x06, 1024, true}, {0x06, 0, false},    // write
      {0x07, 0, true},     {0x07, 1, false},                        // waiting
      {0x08, 2, true},     {0x08, 0, false},                        // read
      {0x0A, 0, true},     {0x00, 0, false},   {0x86, 1, false},    // disconnect, unknown
      {0xF0, 0, false},                                             // the notice is no request
  };
  for (const auto& c : cases) {
    Message m{c.kind, std::vector<uint8_t>(c.size, 0)};
    EXPECT_EQ(IsValidRequest(m), c.valid) << int{c.kind} << " with " << c.size << " bytes";
  }
}

TEST(RemoteProtocol, AnswersMatchTheirRequest) {
  // The allocate request 0x02 is answered by 0x82, which must carry at least its status byte; some
  // other answers, such as the read answer 0x88, may be empty.
  EXPECT_TRUE(IsValidAnswer({0x82, {0}}, Kind::kAllocate));
  EXPECT_FALSE(IsValidAnswer({0x83, {0}}, Kind::kAllocate));  // another request's answer
  EXPECT_FALSE(IsValidAnswer({0x82, {}}, Kind::kAllocate));   // no status
  EXPECT_TRUE(IsValidAnswer({0x87, {0x10, 0x00}}, Kind::kWaiting));
  EXPECT_TRUE(IsValidAnswer({0x83, {1, 2, 3}}, Kind::kAllocation));
  EXPECT_TRUE(IsValidAnswer({0x88, {}}, Kind::kRead));
  const auto encoded = EncodeStatusAnswer(Kind::kWrite, Status::kNotAllocated);
  // A write answer 0x86, length 1 stored low byte first, then the status byte 3.
  EXPECT_EQ(encoded, Bytes({0x86, 0x01, 0x00, 0x03}));
  // A read request 0x08 with length 2, and then 0x1234 low byte first.
  EXPECT_EQ(EncodeRequest(Kind::kRead, U16Bytes(0x1234)), Bytes({0x08, 0x02, 0x00, 0x34, 0x12}));
}

TEST(HostPort, ParsesTheServerAddress) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"", true, "127.0.0.1", 47632},
      {"station-pc", true, "station-pc", 47632},
      {"127.0.0.1:5000", true, "127.0.0.1", 5000},
      {"[::1]:5001", true, "::1", 5001},
      {"[::1]", true, "::1", 47632},
      {"::1", true, "::1", 47632},
      {"host:0", false, "", 0},
      {"host:70000", false, "", 0},
      {"host:", false, "", 0},
      {"host:12x", false, "", 0},
      {"[::1", false, "", 0},
      {":5000", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseHostPort(c.text, kDefaultPort);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, c.host) << c.text;
    EXPECT_EQ(parsed->port, c.port) << c.text;
  }
  for (const char* loopback : {"127.0.0.1", "127.3.2.1", "::1", "localhost"}) {
    EXPECT_TRUE(IsLoopbackHost(loopback)) << loopback;
  }
  for (const char* other : {"0.0.0.0", "10.0.0.1", "::", "station-pc", "128.0.0.1"}) {
    EXPECT_FALSE(IsLoopbackHost(other)) << other;
  }
}

}  // namespace
}  // namespace kestron::remote
