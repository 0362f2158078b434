/*
 * MonitorLogText and CaptureHexDump build the whole text in memory; the Save functions only pass
 * it on and return whether the write succeeded.
 */
#include "monitor/log_export.h"

#include <cstdio>
#include <ctime>

#include "app/atomic_file.h"

namespace kestron {
namespace {

std::string TimeStamp(int64_t unix_micros) {
  int64_t seconds = unix_micros / 1000000;
  int64_t micros = unix_micros % 1000000;
  // Division truncates toward zero, so a negative time needs this correction: -1 microsecond gives
  // second -1 and 999999, that is 1969-12-31 23:59:59.999999.
  if (micros < 0) {
    micros += 1000000;
    --seconds;
  }
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // gmtime_r gives UTC, which matches the header line.
  gmtime_r(&when, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06lld", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<long long>(micros));
  return text;
}

}  // namespace

std::string MonitorLogText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string CaptureHexDump(const std::deque<CapturedBytes>& captured) {
  std::string text =
      "# Serial line capture: I received, O sent; time stamps UTC.\n"
      "# text2pcap -D -t '%Y-%m-%d %H:%M:%S.%f' -l 147 -n THIS_FILE capture.pcapng\n";
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const CapturedBytes& chunk : captured) {
    text += chunk.sent ? "O " : "I ";
    text += TimeStamp(chunk.unix_micros);
    text += '\n';
    for (size_t offset = 0; offset < chunk.bytes.size(); offset += 16) {
      char head[24];
      std::snprintf(head, sizeof head, "%06zx", offset);
      text += head;
      for (size_t i = offset; i < chunk.bytes.size() && i < offset + 16; ++i) {
        text += ' ';
        text += kDigits[chunk.bytes[i] >> 4];
        text += kDigits[chunk.bytes[i] & 0xF];
      }
      text += '\n';
    }
  }
  return text;
}

bool SaveMonitorLog(const std::string& path, const std::vector<std::string>& lines) {
  return WriteFileAtomically(path, MonitorLogText(lines));
}

bool SaveCapture(const std::string& path, const std::deque<CapturedBytes>& captured) {
  return WriteFileAtomically(path, CaptureHexDump(captured));
}

}  // namespace kestron
