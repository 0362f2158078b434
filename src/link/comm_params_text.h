#pragma once
// The layout of a device's communication parameter text (1 to 50 bytes) as
// the communication parameters dialog shows and edits it. Bytes the dialog
// does not know travel back exactly as the device sent them.
//
//   0-1  Kestrona-side baud rate (little-endian)   6  Kestrona-side optical loop
//   2    device code                                7  connector: 1 front RS-232, 0 rear optical
//   3    station code                               8  RTU-side optical loop
//   11   RTU protocol: 1 IEC 870-5-103, 0 -101      12 link address
//   14-15 RTU-side baud rate (little-endian)

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kestron {

inline constexpr std::array<uint32_t, 9> kKestronaBauds = {150,  300,  600,   1200, 2400,
                                                           4800, 9600, 19200, 38400};
inline constexpr std::array<uint32_t, 6> kRtuBauds = {1200, 2400, 4800, 9600, 19200, 38400};

// What the dialog's controls hold.
struct CommParamsView {
  uint32_t kestrona_baud = 9600;  // always one of kKestronaBauds
  uint8_t device = 0;
  uint8_t station = 0;
  bool optical_loop = false;
  bool front_connector = false;  // RS-232 on the front, else optical on the rear
  bool rtu_optical_loop = false;
  bool iec103 = false;  // else IEC 870-5-101
  uint8_t link_address = 0;
  uint32_t rtu_baud = 9600;  // always one of kRtuBauds
};

// Fills the controls from the text. A rate not in its list shows 9600; a
// byte beyond a short text reads as 0.
CommParamsView ShowCommParams(std::span<const uint8_t> text);

// Writes the controls back into the text. The length never changes: a field
// that lies beyond a short text is not written.
void CollectCommParams(const CommParamsView& view, std::vector<uint8_t>& text);

}  // namespace kestron
