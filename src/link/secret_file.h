#pragma once
// The shared secret between tarvek32 and its clients when the server listens
// beyond this machine: one line in a file that only its owner may read.

#include <optional>
#include <string>

namespace kestron {

// The secret, or nullopt with the reason in *error: the file is missing, not
// a regular file, not the user's own, readable or writable by group or
// others, empty, or longer than a client may present.
std::optional<std::string> LoadSecretFile(const std::string& path, std::string* error);

}  // namespace kestron
