#include "app/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "device/regular_file.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// The file a path finally names: symbolic links are followed (a user who
// links the settings into a dotfile folder keeps the link), at most 40 of
// them, as the kernel allows.
fs::path FinalTarget(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(current, error)) return current;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

std::string TempPrefix(const fs::path& target) {
  return target.filename().string() + ".tmp-";
}

// Removes the temporary files a killed writer of this target left behind:
// ours carry the writer's process number, so a file of a writer that still
// runs is left alone; older ones without it go when they are ten minutes old.
void RemoveLeftovers(const fs::path& target) {
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = TempPrefix(target);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    bool stale = false;
    if (dash != std::string::npos && dash > 0 &&
        rest.find_first_not_of("0123456789") == dash) {
      const long pid = std::strtol(rest.c_str(), nullptr, 10);
      stale = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    } else {
      std::error_code time_error;
      const auto written = fs::last_write_time(entry.path(), time_error);
      stale = !time_error && fs::file_time_type::clock::now() - written > std::chrono::minutes(10);
    }
    std::error_code ignored;
    if (stale && entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

// Creates a new temporary file beside the target: 0666 less the umask, as
// any new file of the user's.
int CreateTemp(const fs::path& target, std::string& temp) {
  std::random_device seed;
  std::mt19937 random(seed());
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = (dir / (TempPrefix(target) + std::to_string(::getpid()) + "-" +
                   std::to_string(random() % 1000000)))
               .string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content,
                         const std::function<void()>& before_rename) {
  const fs::path target = FinalTarget(fs::path(path));
  std::error_code ignored;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ignored);
  RemoveLeftovers(target);
  std::string temp;
  const int fd = CreateTemp(target, temp);
  if (fd < 0) return false;
  // A file that is replaced keeps its permissions and, where allowed, owner.
  struct stat old {};
  bool ok = true;
  if (::stat(target.c_str(), &old) == 0) {
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not the owner: the file becomes the writer's, with the same mode.
    }
  }
  ok = ok && WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && before_rename) before_rename();
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& content, size_t max_bytes) {
  std::vector<uint8_t> bytes;
  switch (ReadRegularFile(path, max_bytes, bytes)) {
    case RegularFileRead::Ok:
      content.assign(bytes.begin(), bytes.end());
      return true;
    case RegularFileRead::CannotOpen:
      return false;  // errno tells why
    case RegularFileRead::NotRegular:
      errno = EINVAL;
      return false;
    case RegularFileRead::TooLong:
      errno = EFBIG;
      return false;
    case RegularFileRead::ReadError:
      errno = EIO;
      return false;
  }
  return false;
}

}  // namespace kestron
