#include "engine/core/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

long save_temporary_owner(const std::string& entry, const std::string& file) {
  if (file.empty() || entry.size() <= file.size() || entry.compare(0, file.size(), file) != 0) return 0;
  const std::string_view rest = std::string_view(entry).substr(file.size());
  for (const std::string_view mark : {std::string_view(kTemporaryMark), std::string_view(kOlderTemporaryMark)}) {
    if (rest.substr(0, mark.size()) == mark) return owner_of_suffix(rest.substr(mark.size()));
  }
  return 0;
}

int remove_stale_save_temporaries(const fs::path& target) {
  const std::string name = target.filename().string();
  const long self = static_cast<long>(::getpid());
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder_of(target), error), end; !error && it != end; it.increment(error)) {
    const long owner = save_temporary_owner(it->path().filename().string(), name);
    // A save of this process may be under way; another live process's too.
    if (owner <= 0 || owner == self || !process_has_ended(owner)) continue;
    std::error_code ignored;
    if (!fs::is_regular_file(it->symlink_status(ignored))) continue;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

bool replace_file_contents(const fs::path& path, std::string_view bytes) {
  const fs::path target = save_target(path);
  if (target.empty()) return false;
  remove_stale_save_temporaries(target);
  // Unique within the process too, should two saves of one file overlap.
  static std::atomic<unsigned> counter{0};
  const fs::path temp = target.string() + kTemporaryMark + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool kept = true;
  if (replacing) {
    // The owner first: changing it may clear the set-id bits the mode restores.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not allowed to give the file away: it stays the saver's, as any editor leaves it.
    }
    kept = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  const bool written = kept && write_all(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  sync_folder(folder_of(target));
  return true;
}

}  // namespace ci
