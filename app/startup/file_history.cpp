/*
 * Keeps the recent-files list in memory and converts it to and from the toolkit's configuration
 * format. Load and Save both work through memory streams, so wxFileConfig never opens the history
 * file itself, and both get their key names from key_of.
 */
#include "app/startup/file_history.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/file_replace.h"

namespace Ombrelquasite {
namespace {

// Keys count from 1, entries from 0: entry 0 is "file1".
wxString key_of(std::size_t i) { return wxString::Format("file%d", static_cast<int>(i + 1)); }

}  // namespace

void FileHistory::AddFileToHistory(const std::wstring& path) {
  // Removing the path before inserting it keeps the list free of duplicates. The comparison is
  // exact, so case matters.
  files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
  files_.insert(files_.begin(), path);
  if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
}

void FileHistory::RemoveFileFromHistory(std::size_t i) {
  if (i < files_.size()) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool FileHistory::Load(const std::filesystem::path& path) {
  files_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  wxMemoryInputStream stream(bytes.data(), bytes.size());
  // A byte order mark decides the encoding; without one the text is read as UTF-8.
  wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_UTF8));
  config.SetExpandEnvVars(false);
  for (std::size_t i = 0; i < kMaxFiles; ++i) {
    wxString value;
    if (!config.Read(key_of(i), &value) || value.empty()) break;
    files_.push_back(value.ToStdWstring());
  }
  return true;
}

bool FileHistory::Save(const std::filesystem::path& path) const {
  // An empty source means that no older keys are carried over.
  wxMemoryInputStream empty("", 0);
  wxFileConfig config(empty, wxConvUTF8);
  config.SetExpandEnvVars(false);
  // Entries past the end give empty texts, and the first of these is where Load stops.
  for (std::size_t i = 0; i < kMaxFiles; ++i) config.Write(key_of(i), wxString(GetHistoryFile(i)));
  wxMemoryOutputStream out;
  if (!config.Save(out, wxConvUTF8)) return false;
  std::string bytes(static_cast<std::size_t>(out.GetLength()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return ci::replace_file_contents(path, bytes);
}

}  // namespace Ombrelquasite
