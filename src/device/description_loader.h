#pragma once
// Loads a device description (screen file and block file) into the device
// type model. Errors come back as values: the caller shows the message and,
// for the fatal ones, stops the program.

#include <string>
#include <vector>

#include "app/messages.h"
#include "device/device_model.h"
#include "device/scrambler.h"

namespace kestron {

enum class LoadOutcome {
  Loaded,
  FileNotFound,     // error 1: nothing stays loaded, the program goes on
  Fatal,            // errors 2, 4, 6, 7 and 9: the program stops
  ConversionError,  // a number that does not convert: the program stops
};

struct DescriptionLoadResult {
  LoadOutcome outcome = LoadOutcome::Loaded;
  int error_code = 0;    // 1, 2, 4, 6, 7 or 9; 0 for a conversion error
  std::string message;   // the whole message box text, in the catalogue's language
  std::string file;      // the file being read
  int row = 0;           // its line counter at the error
  // Entries beyond a table's capacity that were left out (not an error).
  std::vector<std::string> warnings;

  bool Ok() const { return outcome == LoadOutcome::Loaded; }
};

// Where the two files of a description are: base path + extension.
std::string ScreenFilePath(const std::string& base, bool coded);  // .GRF / .GRA
std::string BlockFilePath(const std::string& base, bool coded);   // .BLK / .BLA

// The same from bytes already in memory; the names stand in messages as the files.
DescriptionLoadResult LoadDescriptionFromBytes(DeviceTypeModel& model,
                                               std::vector<uint8_t> screen_bytes,
                                               const std::string& screen_name,
                                               std::vector<uint8_t> block_bytes,
                                               const std::string& block_name, bool coded,
                                               const MessageCatalogue& messages,
                                               const ScramblerKey& key = kDescriptionKey);

// Unloads, then reads the screen file and the block file of base.
DescriptionLoadResult LoadDescription(DeviceTypeModel& model, const std::string& base, bool coded,
                                      const MessageCatalogue& messages,
                                      const ScramblerKey& key = kDescriptionKey);

}  // namespace kestron
