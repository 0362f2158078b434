#pragma once
// Keeping the line's story for a colleague: the monitor's lines as a text
// file, and every byte with its direction and time as a hex dump that
// text2pcap turns into a capture file:
//   text2pcap -D -t '%Y-%m-%d %H:%M:%S.%f' -l 147 -n FILE.txt FILE.pcapng

#include <deque>
#include <string>
#include <vector>

#include "link/protocol_log.h"

namespace kestron {

// One line each, LF after every line.
std::string MonitorLogText(const std::vector<std::string>& lines);

// Per read or write: "I" (received) or "O" (sent), the UTC time stamp with
// microseconds, then the bytes as offset + 16 hexadecimal bytes a line.
// Lines starting with "#" are comments text2pcap skips.
std::string CaptureHexDump(const std::deque<CapturedBytes>& captured);

// Both written to a temporary name and renamed into place.
bool SaveMonitorLog(const std::string& path, const std::vector<std::string>& lines);
bool SaveCapture(const std::string& path, const std::deque<CapturedBytes>& captured);

}  // namespace kestron
