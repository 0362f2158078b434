#include "device/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestron {

RegularFileRead ReadRegularFile(const std::string& path, size_t max_bytes,
                                std::vector<uint8_t>& bytes) {
  // Non-blocking: a FIFO opens at once, and fstat then tells what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == EISDIR ? RegularFileRead::NotRegular : RegularFileRead::CannotOpen;
  struct stat info {};
  RegularFileRead result = RegularFileRead::Ok;
  if (::fstat(fd, &info) != 0) {
    result = RegularFileRead::ReadError;
  } else if (!S_ISREG(info.st_mode)) {
    result = RegularFileRead::NotRegular;
  } else if (static_cast<uintmax_t>(info.st_size) > max_bytes) {
    result = RegularFileRead::TooLong;
  } else {
    bytes.assign(static_cast<size_t>(info.st_size), 0);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // A file that shrank or grew while it was read is not the file that was measured.
    uint8_t more = 0;
    if (done != bytes.size() || ::read(fd, &more, 1) > 0) result = RegularFileRead::ReadError;
  }
  ::close(fd);
  return result;
}

}  // namespace kestron
