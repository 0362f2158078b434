#pragma once
// Reading a description or data file whole. Only a regular file is read: a
// folder, a FIFO or a device named like one is refused at once (opening a
// FIFO for reading would wait for a writer that never comes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestron {

enum class RegularFileRead : uint8_t { Ok, CannotOpen, NotRegular, TooLong, ReadError };

// Reads the file at path into bytes; a file of more than max_bytes is TooLong.
RegularFileRead ReadRegularFile(const std::string& path, size_t max_bytes,
                                std::vector<uint8_t>& bytes);

}  // namespace kestron
