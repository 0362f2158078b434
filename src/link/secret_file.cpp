/*
 * Loads the shared secret from a file, but only after checking that the file is regular, owned by
 * the effective user and has no group or other permission bits. ClientSecret chooses between an
 * explicit path and the file named by the environment variable.
 */
#include "link/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "link/remote_protocol.h"

namespace kestron {

std::optional<std::string> LoadSecretFile(const std::string& path, std::string* error) {
  // With O_NOFOLLOW a symbolic link at the path fails to open instead of being followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open the secret file " + path;
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    *error = path + " is not a file of this user";
  } else if ((st.st_mode & 077) != 0) {
    *error = path + " must be readable only by its owner (chmod 600)";
  } else {
    // The two bytes beyond the limit leave room for a line end. A 256-byte secret with CR LF still
    // fits, while any longer secret leaves more than 256 bytes after trimming and is refused.
    char buffer[remote::kMaxSecret + 2];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
      *error = path + " holds no secret";
    } else if (text.size() > remote::kMaxSecret) {
      *error = path + " holds a secret longer than 256 bytes";
    } else {
      ::close(fd);
      return text;
    }
  }
  ::close(fd);
  return std::nullopt;
}

std::string ClientSecret(std::string path, std::string* error) {
  if (path.empty()) {
    const char* env = std::getenv("TARVEK32_SECRET_FILE");
    // An empty variable counts as unset, and nothing is written to *error then.
    if (env == nullptr || *env == 0) return {};
    path = env;
  }
  auto secret = LoadSecretFile(path, error);
  // When the file cannot be used, the client presents an empty secret and the reason stays in
  // *error.
  return secret ? *secret : std::string();
}

}  // namespace kestron
