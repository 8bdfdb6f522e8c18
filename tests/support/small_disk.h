// A small disk of its own for the tests of full and read-only disks: a tmpfs of a few hundred
// kilobytes mounted on a fresh folder, unmounted (and the folder removed) by the destructor.
// Mounting needs the right to (root, as the tests run here and in CI); where it is missing,
// available() is false and why() says so, for the test to skip with that message.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace test_support {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes = 256 * 1024);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool available() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }

  // Writes a filler file until the disk refuses another byte; Free() deletes it again.
  void Fill();
  void Free();
  // Remounts the disk read-only (or writable again).
  bool SetReadOnly(bool readOnly);

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace test_support
