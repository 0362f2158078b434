/*
 * Creates a uniquely named directory under the test framework's temporary folder and removes it,
 * with its contents, when the object is destroyed; copying is deleted so only one object ever
 * removes it.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kestron::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "_XXXXXX";
    // mkdtemp fills in the trailing XXXXXX in place; if it fails, path_ stays empty, which Made()
    // reports and the destructor skips.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kestron::testing
