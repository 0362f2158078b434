/*
 * Finds the device descriptions in a library folder, and checks and names the files of one type.
 * ListDescriptions feeds FillOffLineList for the off-line device list. RequiredFilesOf builds the
 * two file names of a type, and their paths only for a name IsSafeFileName accepts.
 * RequiredFilesExist checks those paths and MissingFilesMessage reports them. Type names reach
 * messages only through PrintableName.
 */
#include "device/device_library.h"

#include <algorithm>
#include <filesystem>

#include "device/description_loader.h"
#include "device/file_names.h"
#include "device/safe_name.h"

namespace kestron {

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw: a path that cannot be checked counts as no file.
  return fs::is_regular_file(path, error);
}

}  // namespace

DescriptionListing ListDescriptions(const std::string& directory, bool coded) {
  const std::string_view extension = coded ? ".grf" : ".gra";
  DescriptionListing listing;
  std::error_code error;
  const fs::path folder(directory.empty() ? std::string(".") : directory);
  // The first error reading the folder ends the loop and keeps the names found so far; an entry
  // whose type cannot be read is skipped.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entry_error;
    if (!it->is_regular_file(entry_error)) continue;
    const std::string file = it->path().filename().string();
    // A bare extension names no type.
    if (file.size() <= extension.size()) continue;
    const std::string_view tail = std::string_view(file).substr(file.size() - extension.size());
    if (!EqualIgnoringCase(tail, extension)) continue;
    listing.names.push_back(file.substr(0, file.size() - extension.size()));
  }
  // Directory order differs between file systems: sort first, so that the
  // names kept under the limit are the same everywhere.
  std::sort(listing.names.begin(), listing.names.end(),
            [](const std::string& a, const std::string& b) { return ListOrderLess(a, b); });
  // The cut comes after the sort, and too_many tells the caller that names were left out.
  if (listing.names.size() > DeviceList::kCapacity) {
    listing.names.resize(DeviceList::kCapacity);
    listing.too_many = true;
  }
  return listing;
}

void FillOffLineList(DeviceList& list, const DescriptionListing& listing) {
  list.Clear();
  for (const std::string& name : listing.names) {
    // A false return from Add ends the loop, so no later name is tried.
    if (!list.Add({name, name, 0, 0, 0}, name)) break;
  }
}

std::optional<std::string> LibraryPath(const std::string& directory, std::string_view name) {
  return SafePathInDirectory(directory, name);
}

RequiredFiles RequiredFilesOf(const std::string& directory, std::string_view type_name,
                              bool coded) {
  const std::string name(type_name);
  RequiredFiles files;
  files.block_name = BlockFilePath(name, coded);
  files.screen_name = ScreenFilePath(name, coded);
  files.type_name = name;
  files.usable_name = IsSafeFileName(name);
  // For a refused name both paths stay empty and the folder is never searched.
  if (files.usable_name) {
    files.block_path = ExistingPathIgnoringCase(PathInDirectory(directory, files.block_name));
    files.screen_path = ExistingPathIgnoringCase(PathInDirectory(directory, files.screen_name));
  }
  return files;
}

bool RequiredFilesExist(const RequiredFiles& files) {
  // usable_name is checked first, so a refused name never reaches the file system.
  return files.usable_name && IsFile(files.block_path) && IsFile(files.screen_path);
}

std::string PrintableName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so every escape in the output stands for exactly one byte: a
    // newline byte gives \x0A and a backslash gives \x5C.
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string RefusedTypeNameMessage(const MessageCatalogue& messages, std::string_view type_name) {
  return std::string(messages.Text(Msg::DeviceTypeNameRefused)) + "\"" + PrintableName(type_name) +
         "\"";
}

std::string MissingFilesMessage(const MessageCatalogue& messages, const RequiredFiles& files) {
  if (!files.usable_name) return RefusedTypeNameMessage(messages, files.type_name);
  return std::string(messages.Text(Msg::DeviceFilesMissing)) + " " + files.block_path + ", " +
         files.screen_path;
}

}  // namespace kestron
