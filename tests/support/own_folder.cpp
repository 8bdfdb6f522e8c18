/*
 * Makes a uniquely named folder with mkdtemp and deletes it, contents included, on destruction.
 */
#include "support/own_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace test_support {

OwnFolder::OwnFolder(const std::string& name) {
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / (name + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("can't make a folder " + pattern + ": " + std::strerror(errno));
  }
  // mkdtemp has put the real name in place of the X's.
  path_ = pattern;
}

OwnFolder::~OwnFolder() {
  std::error_code ec;
  // The error code keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace test_support
