#include "app/access_log.h"

namespace kestron {

bool AccessLog::Open(const std::string& path) {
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
  std::fflush(file_);
}

std::string AccessLogTimeStamp(std::time_t when, unsigned language) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char buffer[32];
  const char* format = language == 1 ? "%Y.%m.%d  %H:%M:%S" : "%d.%m.%Y  %H:%M:%S";
  std::strftime(buffer, sizeof buffer, format, &parts);
  return buffer;
}

}  // namespace kestron
