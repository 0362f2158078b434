/*
 * Prints the settings the program would use without writing to the settings file. It reads the
 * file into a store, loads the general and recorder-folder settings from that store against the
 * system environment, and prints each report entry's name, type, origin and value in aligned
 * columns.
 */
#include "kestronctl/settings_command.h"

#include <iomanip>
#include <iostream>

#include "app/settings.h"
#include "app/settings_file.h"

namespace kestron::ctl {

int RunSettings() {
  const std::string path = DefaultSettingsPath();
  // A copy: looking at the settings must not write the defaults back.
  StoreFileRead read = ReadStoreFile(path);
  RegStore& store = read.store;
  // An unreadable file does not stop the listing; a warning comes first, and the defaults follow.
  if (read.unreadable) {
    std::cerr << "kestronctl: warning: the settings file " << path << " cannot be read ("
              << read.reason << "); the values below are the defaults. The desktop program "
              << "will set the file aside as " << path << ".bad-<time> when it starts.\n";
  }
  const auto env = SettingsEnvironment::FromSystem(DefaultDeviceLibrary());
  Settings settings;
  auto result = LoadSettings(store, env, settings);
  auto recorder = LoadRecorderFolders(store, env, settings);
  // Recorder folder entries are appended after the general ones, so they print last.
  result.report.insert(result.report.end(), recorder.report.begin(), recorder.report.end());

  std::cout << "settings file: " << path << "\n\n";
  size_t width = 0;
  // The name column is as wide as the longest name plus two spaces; the type and origin columns
  // take nine characters each.
  for (const auto& r : result.report) width = std::max(width, r.name.size());
  for (const auto& r : result.report) {
    std::cout << std::left << std::setw(static_cast<int>(width) + 2) << r.name << std::setw(9)
              << r.type << std::setw(9) << r.origin << r.value
              << '\n';
  }
  return 0;
}

}  // namespace kestron::ctl
