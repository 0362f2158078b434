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

// The secret a client presents: from the file at path, else from the file
// that the environment variable TARVEK32_SECRET_FILE names; empty when
// neither is given. A file that cannot be used leaves the reason in *error.
std::string ClientSecret(std::string path, std::string* error);

}  // namespace kestron
