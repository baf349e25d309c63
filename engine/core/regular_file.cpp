#include "engine/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace ci {
namespace {

class RegularFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "regular file"; }
  std::string message(int) const override { return "Not a regular file"; }
};

// The file opened for reading when it is a regular one, else -1 with the
// reason. Opening does not wait for a pipe's writer (O_NONBLOCK); a regular
// file then reads as usual once the flag is cleared.
int open_regular(const std::filesystem::path& path, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::error_code(errno, std::generic_category());
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = not_a_regular_file();
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

const std::error_category& regular_file_category() {
  static const RegularFileCategory category;
  return category;
}

std::error_code not_a_regular_file() { return std::error_code(1, regular_file_category()); }

RegularFileStream::RegularFileStream(const std::filesystem::path& path) : std::istream(nullptr) {
  const int fd = open_regular(path, error_);
  if (fd < 0) {
    setstate(std::ios::failbit);
    return;
  }
  // The buffer owns the descriptor and closes it.
  buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in | std::ios::binary);
  rdbuf(buffer_.get());
  clear();
}

RegularFileStream::~RegularFileStream() { rdbuf(nullptr); }

std::error_code check_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  const int fd = open_regular(path, error);
  if (fd >= 0) ::close(fd);
  return error;
}

}  // namespace ci
