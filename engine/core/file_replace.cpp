#include "engine/core/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <new>
#include <streambuf>
#include <string>
#include <system_error>

namespace ci {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryMark = ".ombrelquasite-save-";
constexpr const char* kOlderTemporaryMark = ".tmp-";

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// An output buffer over a file descriptor: its room is part of the object,
// so writing allocates nothing. The first failed write is kept (errno).
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(room_.data(), room_.data() + room_.size()); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    if (error_) return false;
    if (!write_all(fd_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())))) {
      error_ = errno ? errno : EIO;
      return false;
    }
    setp(room_.data(), room_.data() + room_.size());
    return true;
  }
  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> room_;
};

// "<digits>-<digits>" and nothing else: the process id, or 0.
long owner_of_suffix(std::string_view rest) {
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size() || dash > 9) return 0;
  long pid = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (i == dash) continue;
    if (c < '0' || c > '9') return 0;
    if (i < dash) pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool process_has_ended(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH; }

// The folder holding `file`, "." for a bare name.
fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The longest name the folder's file system takes, in bytes.
std::size_t name_max_of(const fs::path& folder) {
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : static_cast<std::size_t>(NAME_MAX);
}

// Makes the renamed file last across a power cut: the folder's entry too.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path save_target(const fs::path& path) {
  fs::path p = path;
  for (int links = 0; links <= 40; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(p, error);
    if (error || !fs::is_symlink(status)) return p;
    const fs::path next = fs::read_symlink(p, error);
    if (error) return p;
    p = next.is_absolute() ? next : folder_of(p) / next;
  }
  return {};
}

std::string save_temporary_name(const std::string& file, long pid, unsigned n, std::size_t nameMax) {
  const std::string suffix = kTemporaryMark + std::to_string(pid) + "-" + std::to_string(n);
  if (file.size() + suffix.size() <= nameMax) return file + suffix;
  std::size_t keep = nameMax > suffix.size() ? nameMax - suffix.size() : 0;
  // A cut inside a character would leave a name that is no valid text.
  while (keep > 0 && (static_cast<unsigned char>(file[keep]) & 0xC0) == 0x80) --keep;
  return file.substr(0, keep) + suffix;
}

long save_temporary_owner(const std::string& entry, const std::string& file, std::size_t nameMax) {
  if (file.empty()) return 0;
  if (entry.size() > file.size() && entry.compare(0, file.size(), file) == 0) {
    const std::string_view rest = std::string_view(entry).substr(file.size());
    for (const std::string_view mark : {std::string_view(kTemporaryMark), std::string_view(kOlderTemporaryMark)}) {
      if (rest.substr(0, mark.size()) == mark) return owner_of_suffix(rest.substr(mark.size()));
    }
  }
  // A name cut to fit: the start of the file's name, the mark, and the
  // whole within a character's bytes of the limit (a shorter one is
  // another file's).
  const std::size_t at = entry.rfind(kTemporaryMark);
  if (at == std::string::npos || at >= file.size() || entry.size() + 3 < nameMax ||
      entry.compare(0, at, file, 0, at) != 0)
    return 0;
  return owner_of_suffix(std::string_view(entry).substr(at + std::string_view(kTemporaryMark).size()));
}

std::error_code check_file_writable(const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return std::error_code(errno, std::generic_category());
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return std::make_error_code(std::errc::permission_denied);
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return std::error_code(errno, std::generic_category());
  return {};
}

int remove_stale_save_temporaries(const fs::path& target) {
  const std::string name = target.filename().string();
  const long self = static_cast<long>(::getpid());
  const std::size_t nameMax = name_max_of(folder_of(target));
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder_of(target), error), end; !error && it != end; it.increment(error)) {
    const long owner = save_temporary_owner(it->path().filename().string(), name, nameMax);
    // A save of this process may be under way; another live process's too.
    if (owner <= 0 || owner == self || !process_has_ended(owner)) continue;
    std::error_code ignored;
    if (!fs::is_regular_file(it->symlink_status(ignored))) continue;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

bool replace_file_streamed(const fs::path& path, const std::function<bool(std::ostream&)>& write,
                           std::error_code* error) {
  std::error_code ignored;
  std::error_code& why = error ? *error : ignored;
  why.clear();
  auto fail = [&why](std::error_code reason) {
    why = reason;
    return false;
  };
  auto fail_errno = [&fail] { return fail(std::error_code(errno, std::generic_category())); };
  const fs::path target = save_target(path);
  if (target.empty()) return fail(std::make_error_code(std::errc::too_many_symbolic_link_levels));
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode))
    return fail(std::make_error_code(S_ISDIR(old.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument));
  if (replacing) {
    if (const std::error_code refused = check_file_writable(target)) return fail(refused);
  }
  remove_stale_save_temporaries(target);
  // Unique within the process too, should two saves of one file overlap.
  static std::atomic<unsigned> counter{0};
  const fs::path folder = folder_of(target);
  const fs::path temp =
      folder / save_temporary_name(target.filename().string(), static_cast<long>(::getpid()), counter++,
                                   name_max_of(folder));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail_errno();
  bool kept = true;
  if (replacing) {
    // The owner first: changing it may clear the set-id bits the mode restores.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not allowed to give the file away: it stays the saver's, as any editor leaves it.
    }
    kept = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  int writeErrno = 0;
  bool written = false;
  if (kept) {
    std::unique_ptr<DescriptorBuffer> buffer;
    try {
      buffer = std::make_unique<DescriptorBuffer>(fd);
      std::ostream out(buffer.get());
      const bool complete = write(out) && static_cast<bool>(out.flush()) && !buffer->Error();
      writeErrno = buffer->Error() ? buffer->Error() : complete ? 0 : EIO;
      written = complete && ::fsync(fd) == 0;
      if (complete && !written) writeErrno = errno;
    } catch (const std::bad_alloc&) {
      writeErrno = ENOMEM;
    } catch (...) {
      // A writer that stops because its stream failed (an archive throws
      // its own error then) failed for the file system's reason: a full
      // disk is said as such, not passed on as the writer's error.
      if (!buffer || !buffer->Error()) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
      }
      writeErrno = buffer->Error();
    }
  } else {
    writeErrno = errno;
  }
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
    const int reason = !written ? writeErrno : errno;
    ::unlink(temp.c_str());
    return fail(std::error_code(reason ? reason : EIO, std::generic_category()));
  }
  sync_folder(folder);
  return true;
}

bool replace_file_contents(const fs::path& path, std::string_view bytes, std::error_code* error) {
  const auto write = [bytes](std::ostream& out) {
    return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
  };
  return replace_file_streamed(path, write, error);
}

}  // namespace ci
