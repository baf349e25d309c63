// The list of recently opened project files: nine at most, most recent
// first, kept in "fileHistory.bin" in the per-user folder (despite the name,
// a text file in the toolkit's configuration format, keys file1 to file9).
// The application object owns it; the main window adds opened projects and
// mirrors it into its menu.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Ombrelquasite {

inline constexpr const char* kFileHistoryName = "fileHistory.bin";

class FileHistory {
 public:
  static constexpr std::size_t kMaxFiles = 9;

  // Puts path on top; an entry already present moves there; the oldest
  // entries beyond nine are dropped.
  void AddFileToHistory(const std::wstring& path);
  // Removes entry i (0 is the most recent); out of range does nothing.
  void RemoveFileFromHistory(std::size_t i);

  std::size_t GetCount() const { return files_.size(); }
  // Entry i, or an empty text when out of range.
  std::wstring GetHistoryFile(std::size_t i) const { return i < files_.size() ? files_[i] : std::wstring(); }
  const std::vector<std::wstring>& Files() const { return files_; }

  // Replaces the list with the keys file1, file2, ... of the file, stopping
  // at the first missing or empty key or after nine. A missing or unreadable
  // file gives an empty list (false). Values are taken as written: no
  // environment variables are expanded.
  bool Load(const std::filesystem::path& path);
  // Writes file1 to file9 (empty beyond the list) as UTF-8, replacing the
  // file only once the new one is complete.
  bool Save(const std::filesystem::path& path) const;

 private:
  std::vector<std::wstring> files_;
};

}  // namespace Ombrelquasite
