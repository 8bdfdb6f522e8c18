// A folder of this test's own under the test temp folder: a fresh name (name-XXXXXX) for every
// process, so cases that CTest runs side by side, or another checkout's test run on the same
// machine, never share it (a save folder is held by one game at a time). Removed with its
// contents when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class OwnFolder {
 public:
  explicit OwnFolder(const std::string& name);
  ~OwnFolder();
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
