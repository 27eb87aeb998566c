/*
 * Builds the new contents in a hidden file beside the target, then renames it into place. Sharing
 * the folder keeps both on one filesystem, which rename needs. Mode, bytes and flush must all
 * succeed first, so path never names a partial file.
 */
#include "plate/program/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plate {

namespace {

// "a/b.svg" gives "a", "/b.svg" gives "/", and "b.svg" gives ".".
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t new_file_mode(const std::string& path) {
  struct stat old;
  if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  // The umask can be read only by setting it, so it is put back at once; 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the loop sends the rest.
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string replace_file(const std::string& path, std::string_view bytes) {
  std::string folder = folder_of(path);
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::string pattern = folder + "/." + name + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  bool done = fchmod(fd, new_file_mode(path)) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
  // Kept now, since close and unlink can change errno.
  int reason = errno;
  if (close(fd) != 0 && done) done = false, reason = errno;
  if (done && rename(temp.data(), path.c_str()) != 0) done = false, reason = errno;
  if (!done) {
    unlink(temp.data());
    return std::strerror(reason);
  }
  // The rename itself reaches the disk with the folder.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // A failure here goes unreported: the new file is already in place.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return "";
}


}  // namespace plate
