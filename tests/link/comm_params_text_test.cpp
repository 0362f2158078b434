#include "link/comm_params_text.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kestron {
namespace {

// 20 bytes: 57600 baud (not in the list), device 7, station 3, loop, front
// connector, no RTU loop, IEC 103, link address 9, RTU 19200; the other
// bytes count up from 0xA0 so that any change shows.
std::vector<uint8_t> DeviceText() {
  std::vector<uint8_t> text(20);
  std::iota(text.begin(), text.end(), uint8_t{0xA0});
  const uint8_t known[][2] = {{0, 0x00}, {1, 0xE1}, {2, 7},  {3, 3},     {6, 1},   {7, 1},
                              {8, 0},    {11, 1},   {12, 9}, {14, 0x00}, {15, 0x4B}};
  for (const auto& [offset, value] : known) text[offset] = value;
  return text;
}

TEST(CommParamsText, ShowsTheFieldsAndAnUnlistedRateAs9600) {
  const auto view = ShowCommParams(DeviceText());
  EXPECT_EQ(view.kestrona_baud, 9600u);  // 57600 is not in the list
  EXPECT_EQ(view.device, 7);
  EXPECT_EQ(view.station, 3);
  EXPECT_TRUE(view.optical_loop);
  EXPECT_TRUE(view.front_connector);
  EXPECT_FALSE(view.rtu_optical_loop);
  EXPECT_TRUE(view.iec103);
  EXPECT_EQ(view.link_address, 9);
  EXPECT_EQ(view.rtu_baud, 19200u);
}

TEST(CommParamsText, SendingBackUntouchedSends9600AndKeepsTheUnknownBytes) {
  const auto received = DeviceText();
  auto sent = received;
  CollectCommParams(ShowCommParams(received), sent);
  ASSERT_EQ(sent.size(), received.size());
  EXPECT_EQ(sent[0], 0x80);  // 9600 little-endian
  EXPECT_EQ(sent[1], 0x25);
  // Bytes 4, 5, 9, 10, 13 and 16 onward, and every field left as it was.
  for (size_t offset = 2; offset < sent.size(); ++offset) {
    EXPECT_EQ(sent[offset], received[offset]) << "byte " << offset;
  }
}

TEST(CommParamsText, EditedFieldsLandAtTheirOffsets) {
  auto text = DeviceText();
  CommParamsView view = ShowCommParams(text);
  view.kestrona_baud = 38400;
  view.station = 200;
  view.front_connector = false;
  view.iec103 = false;
  view.rtu_baud = 1200;
  CollectCommParams(view, text);
  EXPECT_EQ(text[0] | (text[1] << 8), 38400);
  EXPECT_EQ(text[3], 200);
  EXPECT_EQ(text[7], 0);
  EXPECT_EQ(text[11], 0);
  EXPECT_EQ(text[14] | (text[15] << 8), 1200);
}

TEST(CommParamsText, AShortTextKeepsItsLengthAndReadsMissingBytesAsZero) {
  std::vector<uint8_t> text = {0x80, 0x25, 5};  // 3 bytes
  const auto view = ShowCommParams(text);
  EXPECT_EQ(view.device, 5);
  EXPECT_EQ(view.station, 0);
  EXPECT_EQ(view.rtu_baud, 9600u);
  CommParamsView edited = view;
  edited.station = 9;
  edited.link_address = 4;
  CollectCommParams(edited, text);
  EXPECT_EQ(text, (std::vector<uint8_t>{0x80, 0x25, 5}));
}

}  // namespace
}  // namespace kestron
