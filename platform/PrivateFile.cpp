// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Opened without blocking, so that a FIFO in the file's place cannot hang
// the program; the descriptor is kept only for a regular file, else -1.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info {};
  // The kind is checked on the open descriptor, so the answer holds for the very file used
  // afterwards, even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  const int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[16384];
  bool whole = false;
  // Reading goes on at exactly maxBytes, since only a further read returning 0 proves the file
  // ends there. With a limit of 100, a 100-byte file is accepted; one of 101 bytes ends the loop
  // with whole still false.
  while (text.size() <= maxBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!whole || text.size() > maxBytes) return std::nullopt;
  return text;
}

bool AppendToPrivateFile(const std::string& path, const std::string& text) {
  // The mode 0600 applies only when the file is created; an existing one keeps its permissions.
  const int fd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so each round continues from done.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // After a failure, the part already written stays in the file.
  return done == text.size();
}

}  // namespace platform
