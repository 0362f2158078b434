#pragma once
// Where the settings file lives and how it is read and written.

#include <string>

#include "app/reg_store.h"

namespace kestron {

// $KESTRON_SETTINGS when set, else $XDG_CONFIG_HOME/kestronw/settings.reg,
// else ~/.config/kestronw/settings.reg.
std::string DefaultSettingsPath();

// The sample device library: $KESTRON_DEVICES when set, else the library
// that came with the program.
std::string DefaultDeviceLibrary();

// A missing, unreadable or oversized file gives an empty store: the program
// then starts with its defaults.
RegStore LoadStoreFile(const std::string& path);

// Written to a temporary file and renamed into place.
bool SaveStoreFile(const std::string& path, const RegStore& store);

}  // namespace kestron
