/*
 * Mounts a tmpfs of limited size on a fresh folder and lets a test fill it, empty it or make it
 * read-only. If either step of the set-up fails, the constructor doesn't throw but keeps the
 * reason, and the destructor undoes only what was done.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace test_support {

SmallDisk::SmallDisk(std::size_t bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "burrow-disk-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    why_ = std::string("no temporary folder: ") + std::strerror(errno);
    return;
  }
  path_ = pattern;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("burrow-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("a small disk can't be mounted here (") + std::strerror(errno) +
           "); run the tests as root to cover full and read-only disks";
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Unmounted first, so that the folder beneath can be removed; detaching works even while a file
  // is open.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void SmallDisk::Fill() {
  const std::string filler = (path_ / "filler").string();
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // Single bytes use up what a whole block no longer fits into.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

void SmallDisk::Free() {
  std::error_code ec;
  std::filesystem::remove(path_ / "filler", ec);
}

bool SmallDisk::SetReadOnly(bool readOnly) {
  // A remount sets the flags anew, so the first mount's are repeated.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  return mount("burrow-test", path_.c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace test_support
