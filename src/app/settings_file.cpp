#include "app/settings_file.h"

#include <cstdlib>

#include "app/atomic_file.h"

#ifndef KESTRON_DEVICE_LIBRARY
#define KESTRON_DEVICE_LIBRARY "/usr/share/kestronw/devices"
#endif

namespace kestron {
namespace {

constexpr size_t kMaxSettingsBytes = 1 << 20;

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
    base = (home.empty() ? std::string(".") : home) + "/.config";
  }
  return base + "/kestronw/settings.reg";
}

std::string DefaultDeviceLibrary() {
  if (auto explicit_path = Env("KESTRON_DEVICES"); !explicit_path.empty()) return explicit_path;
  return KESTRON_DEVICE_LIBRARY;
}

RegStore LoadStoreFile(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text, kMaxSettingsBytes)) return {};
  return RegStore::Parse(text);
}

bool SaveStoreFile(const std::string& path, const RegStore& store) {
  return WriteFileAtomically(path, store.Serialize());
}

}  // namespace kestron
