/*
 * Appends time-stamped lines to an open file. The stamp is the now source's time in local time, in
 * the date order of the set language.
 */
#include "app/access_log.h"

#include "app/languages.h"

namespace kestron {

bool AccessLog::Open(const std::string& path) {
  // Closing first means a second Open switches files.
  Close();
  file_ = std::fopen(path.c_str(), "ab");
  return file_ != nullptr;
}

void AccessLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void AccessLog::Write(std::string_view text) {
  if (!file_) return;
  const std::string line = AccessLogTimeStamp(now(), language_) + "   " + std::string(text) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  // Each line is flushed at once so it reaches the file even if the program stops.
  std::fflush(file_);
}

std::string AccessLogTimeStamp(std::time_t when, unsigned language) {
  std::tm parts{};
  localtime_r(&when, &parts);
  // Hungarian puts the year first; every other language the day.
  return FormatDateTime(parts, language == 1 ? 1 : 2);
}

}  // namespace kestron
