#pragma once
// Where the settings file lives and how it is read and written.

#include <ctime>
#include <string>

#include "app/reg_store.h"

namespace kestron {

// $KESTRON_SETTINGS when set, else $XDG_CONFIG_HOME/kestronw/settings.reg,
// else ~/.config/kestronw/settings.reg.
std::string DefaultSettingsPath();

// The sample device library: $KESTRON_DEVICES when set, else the library
// that came with the program.
std::string DefaultDeviceLibrary();

// What reading the settings file gave.
struct StoreFileRead {
  RegStore store;
  // The file is there but could not be read at all (larger than the limit,
  // not a regular file, a read error, no settings text in it): the user's
  // settings are in it, so it must never be written over.
  bool unreadable = false;
  std::string reason;  // why, in a few English words
};

// A missing file gives an empty store and is not unreadable. UTF-8, 8-bit
// and UTF-16 text (with its byte-order mark) are read.
StoreFileRead ReadStoreFile(const std::string& path);

// The store of ReadStoreFile, for readers that never write the file back.
RegStore LoadStoreFile(const std::string& path);

// Renames an unreadable settings file to PATH.bad-YYYYMMDD-HHMMSS (local
// time of now) so that the defaults can be saved without losing it; the new
// name, or "" when the rename failed.
std::string MoveUnreadableStoreAside(const std::string& path, std::time_t now);

// Written to a temporary file and renamed into place.
bool SaveStoreFile(const std::string& path, const RegStore& store);

}  // namespace kestron
