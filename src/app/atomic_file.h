#pragma once
// Files the user keeps are written to a temporary name beside the target,
// flushed to disk and renamed into place, so a crash or a full disk never
// leaves the previous file half-written.

#include <functional>
#include <string>
#include <string_view>

namespace kestron {

// Returns false (and leaves any previous file as it was) when any step fails.
// A file that is replaced keeps its mode; a new one gets 0666 less the
// umask. A symbolic link at path is followed: the file it names is
// replaced, the link stays. Temporary files that a killed writer of the
// same target left behind are removed first.
// before_rename runs after the data is on disk, just before it replaces the
// old file (tests stop the process there).
bool WriteFileAtomically(const std::string& path, std::string_view content,
                         const std::function<void()>& before_rename = {});

// The whole file as text, or false (errno set) when it cannot be read: the
// description reader's ReadRegularFile, so files larger than max_bytes and
// anything but a regular file (a folder, a FIFO) are refused at once.
bool ReadWholeFile(const std::string& path, std::string& content, size_t max_bytes);

}  // namespace kestron
