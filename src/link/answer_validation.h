#pragma once
// Checks on a received answer before its handler sees it: length, checksum,
// sender and, in loop mode, the echo in front of it. Every step logs its
// monitor line and counts its error.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link/protocol_log.h"

namespace kestron {

struct FramedAnswer {
  bool ok = false;
  uint8_t function = 0;    // function code of the (real) header
  size_t data_offset = 0;  // where the data block starts
  size_t data_count = 0;   // data bytes, without the checksum
  std::string reason;      // the monitor line of the failed check
};

// A framed answer to a request sent to (station, device).
FramedAnswer ValidateFramedAnswer(std::span<const uint8_t> answer, uint8_t station,
                                  uint8_t device, bool loop_mode, ProtocolLog& log);

struct IdentificationAnswer {
  bool ok = false;
  std::string name;       // display form: trimmed, cut with "...", padded to 38
  std::string type_name;  // base name of the description files
  uint8_t comp_level = 0;
};

// The answer to "identify device" (function 4). Switches loop_mode on when
// the answer starts with the echo of the request, off otherwise. Does not
// count the received bytes: the caller read them and counted them.
IdentificationAnswer ValidateIdentification(std::span<const uint8_t> answer, uint8_t station,
                                            uint8_t expected_device, bool& loop_mode,
                                            ProtocolLog& log);

// The name part of an identification answer as the device list shows it.
std::string IdentificationName(std::span<const uint8_t> raw_name);

}  // namespace kestron
