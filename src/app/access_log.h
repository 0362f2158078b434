#pragma once
// "access.log": notable actions, one line each: time stamp, three blanks,
// the text, CR LF. Hungarian uses "yyyy.mm.dd  hh:nn:ss", the other
// languages "dd.mm.yyyy  hh:nn:ss".

#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kestron {

class AccessLog {
 public:
  AccessLog() = default;
  ~AccessLog() { Close(); }
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Opens the file for appending, creating it when missing.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  void SetLanguage(unsigned language) { language_ = language; }
  // Writes one line; does nothing while the log is closed.
  void Write(std::string_view text);

  // Source of the wall-clock time (tests fix it).
  std::function<std::time_t()> now = [] { return std::time(nullptr); };

 private:
  std::FILE* file_ = nullptr;
  unsigned language_ = 2;
};

// The time stamp of a line in the given language.
std::string AccessLogTimeStamp(std::time_t when, unsigned language);

}  // namespace kestron
