// The monitor's lines, the 1000-line rule, and the byte capture that
// text2pcap turns into a capture file.

#include "monitor/log_export.h"

#include "monitor/counter_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/catalogue_fixture.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

TEST(ProtocolLog, ClearedWhenItWouldExceedAThousandLines) {
  ProtocolLog log;
  // While the monitor is off, Add keeps nothing and the line is not counted.
  log.Add("off");
  EXPECT_TRUE(log.Lines().empty());
  log.SetEnabled(true);
  for (int i = 0; i < 1000; ++i) log.Add("line " + std::to_string(i));
  EXPECT_EQ(log.Lines().size(), 1000u);
  // The 1001st line would pass the limit, so the log is cleared first and then holds only that
  // line; Added still counts all 1001.
  log.Add("one more");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"one more"});
  EXPECT_EQ(log.Added(), 1001u);
}

TEST(ProtocolLog, CountersWithThousandsSeparators) {
  // The second argument picks the separator: 2 gives a comma, 1 a blank and 3 a dot. Numbers below
  // 1000 get none.
  EXPECT_EQ(CounterText(0, 2), "0");
  EXPECT_EQ(CounterText(999, 2), "999");
  EXPECT_EQ(CounterText(1000, 2), "1,000");
  EXPECT_EQ(CounterText(4294967295u, 2), "4,294,967,295");
  EXPECT_EQ(CounterText(123456, 1), "123 456");
  EXPECT_EQ(CounterText(1234567, 3), "1.234.567");
}

TEST(ProtocolLog, CaptureKeepsTheNewestBytesOnly) {
  ProtocolLog log;
  const std::vector<uint8_t> chunk(1000, 0xAA);
  // Nothing is captured while the monitor is off.
  log.Capture(true, chunk);
  EXPECT_TRUE(log.Captured().empty());  // monitor off
  log.SetEnabled(true);
  // A fixed clock keeps every stamp equal, and the chunks alternate between the two directions.
  log.wall_clock = [] { return int64_t{0}; };
  // Five chunks more than the limit holds force the oldest ones out; what is left stays within one
  // chunk of the limit.
  for (size_t i = 0; i < ProtocolLog::kMaxCapturedBytes / 1000 + 5; ++i) log.Capture(i % 2, chunk);
  size_t held = 0;
  for (const auto& c : log.Captured()) held += c.bytes.size();
  EXPECT_LE(held, ProtocolLog::kMaxCapturedBytes);
  EXPECT_GT(held, ProtocolLog::kMaxCapturedBytes - 1000);
}

TEST(LogExport, HexDumpOfEveryChunk) {
  std::deque<CapturedBytes> captured;
  captured.push_back({1765600415123456, true, {0x02, 0x01, 0x50, 0xAD}});
  std::vector<uint8_t> answer(18);
  for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i);
  captured.push_back({1765600415223456, false, answer});
  const std::string dump = CaptureHexDump(captured);
  // The dump's header is skipped by starting at the line of the first sent chunk.
  const std::string body = dump.substr(dump.find("\nO ") + 1);
  EXPECT_EQ(body,
            "O 2025-12-13 04:33:35.123456\n"
            "000000 02 01 50 ad\n"
            "I 2025-12-13 04:33:35.223456\n"
            "000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
            "000010 10 11\n");
  // Each monitor line is ended with a newline.
  EXPECT_EQ(MonitorLogText({"> a", "< b"}), "> a\n< b\n");
}

// A real exchange, saved and turned into a capture file by text2pcap.
TEST(LogExport, Text2pcapReadsTheCaptureOfAnExchange) {
  testing::CatalogueFixture f("log_export", "FEEDER", false);
  f.Start();
  // Job 3 logs the device-time request. Its first captured chunk is sent and its last one
  // received.
  ASSERT_TRUE(f.RunJob(3));
  const auto& captured = f.state.log.Captured();
  ASSERT_GE(captured.size(), 2u);
  EXPECT_TRUE(captured.front().sent);
  EXPECT_FALSE(captured.back().sent);

  const std::string log_path = (f.dir.Path() / "monitor.txt").string();
  const std::string dump_path = (f.dir.Path() / "capture.txt").string();
  ASSERT_TRUE(SaveMonitorLog(log_path, f.state.log.Lines()));
  ASSERT_TRUE(SaveCapture(dump_path, captured));
  std::ifstream saved(log_path);
  std::stringstream text;
  text << saved.rdbuf();
  EXPECT_NE(text.str().find("> Getting device time:   Station: #01  Device: #02\n"),
            std::string::npos);
  // Below a file: no folder to write into.
  EXPECT_FALSE(SaveMonitorLog(log_path + "/x.txt", {}));

  if (std::system("command -v text2pcap >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "text2pcap (wireshark-common) is not installed";
  }
  const std::string pcap = (f.dir.Path() / "capture.pcapng").string();
  const std::string command = "text2pcap -q -D -t '%Y-%m-%d %H:%M:%S.%f' -l 147 -n '" + dump_path +
                              "' '" + pcap + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(pcap, std::ios::binary);
  std::string head(4, '\0');
  file.read(head.data(), 4);
  EXPECT_EQ(head, std::string("\x0A\x0D\x0D\x0A", 4));  // a pcapng section header
  if (std::system("command -v capinfos >/dev/null 2>&1") == 0) {
    // capinfos must count one packet per captured chunk.
    const std::string count = "capinfos -c -M '" + pcap + "' | grep -q 'Number of packets: *" +
                              std::to_string(captured.size()) + "$'";
    EXPECT_EQ(std::system(count.c_str()), 0);
  }
}

}  // namespace
}  // namespace kestron
