/*
 * Locates the settings file and the device library from environment variables, and reads, sets
 * aside and writes the settings file. ReadStoreFile turns the file into a RegStore. It tells a
 * missing file, a normal first start, from one that is present but unusable. The caller can move
 * an unusable file aside with MoveUnreadableStoreAside before SaveStoreFile writes a new one.
 */
#include "app/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/atomic_file.h"
#include "app/settings_text.h"
#include "device/regular_file.h"

#ifndef KESTRON_DEVICE_LIBRARY
#define KESTRON_DEVICE_LIBRARY "/usr/share/kestronw/devices"
#endif

namespace kestron {
namespace {

constexpr size_t kMaxSettingsBytes = 1 << 20;

// An unset variable and an empty one both give "", so an empty variable counts as unset.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string DefaultSettingsPath() {
  if (auto explicit_path = Env("KESTRON_SETTINGS"); !explicit_path.empty()) return explicit_path;
  std::string base = Env("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = Env("HOME");
    // With HOME also empty the path is relative: "./.config/kestronw/settings.reg".
    base = (home.empty() ? std::string(".") : home) + "/.config";
  }
  return base + "/kestronw/settings.reg";
}

std::string DefaultDeviceLibrary() {
  if (auto explicit_path = Env("KESTRON_DEVICES"); !explicit_path.empty()) return explicit_path;
  return KESTRON_DEVICE_LIBRARY;
}

StoreFileRead ReadStoreFile(const std::string& path) {
  StoreFileRead read;
  std::vector<uint8_t> raw;
  const RegularFileRead outcome = ReadRegularFile(path, kMaxSettingsBytes, raw);
  // errno is read right after ReadRegularFile, before another call could change it; any other open
  // failure counts as unreadable.
  if (outcome == RegularFileRead::CannotOpen && errno == ENOENT) return read;  // a first start
  if (outcome != RegularFileRead::Ok) {
    read.unreadable = true;
    switch (outcome) {
      case RegularFileRead::NotRegular: read.reason = "not a regular file"; break;
      case RegularFileRead::TooLong: read.reason = "larger than 1 MiB"; break;
      case RegularFileRead::CannotOpen: read.reason = std::strerror(errno); break;
      default: read.reason = "read error"; break;
    }
    return read;
  }
  const std::string bytes(raw.begin(), raw.end());
  const auto text = DecodeSettingsText(bytes);
  if (!text) {
    read.unreadable = true;
    read.reason = "broken UTF-16 text";
    return read;
  }
  size_t understood = 0;
  // understood counts what Parse took as settings; a file holding only blanks gives 0 and an empty
  // store without being unreadable.
  read.store = RegStore::Parse(*text, &understood);
  // Blank files are a fresh start; anything else without one key line is
  // not a settings file.
  if (understood == 0 && text->find_first_not_of(" \t\r\n") != std::string::npos) {
    read.unreadable = true;
    read.reason = "no settings in it";
  }
  return read;
}

RegStore LoadStoreFile(const std::string& path) {
  return ReadStoreFile(path).store;
}

std::string MoveUnreadableStoreAside(const std::string& path, std::time_t now) {
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string aside = path + ".bad-" + stamp;
  // Two failures in one second keep both files.
  for (int n = 2; ::access(aside.c_str(), F_OK) == 0 && n < 100; ++n) {
    aside = path + ".bad-" + stamp + "-" + std::to_string(n);
  }
  // On failure the file stays at path and "" is returned.
  return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

bool SaveStoreFile(const std::string& path, const RegStore& store) {
  return WriteFileAtomically(path, store.Serialize());
}

}  // namespace kestron
