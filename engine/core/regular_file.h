// Reading a file that the user names: only a regular file is opened. A
// named pipe would block the reader until some other program writes to it,
// a device may never end, and a folder reads as an error deep in a loader;
// all are refused at once with a reason of their own. The check is made on
// the opened file itself (opened without waiting, then its status read), so
// the name cannot be pointed elsewhere between the check and the reading.
#pragma once

#include <ext/stdio_filebuf.h>

#include <filesystem>
#include <istream>
#include <memory>
#include <system_error>

namespace ci {

// The reason given for a path that names something other than a regular
// file (a folder, a named pipe, a device, a socket): "Not a regular file".
const std::error_category& regular_file_category();
std::error_code not_a_regular_file();

// A binary input stream over `path`, which seeks like a file stream; it
// fails at once (is_open() false) when the file cannot be opened or is not
// a regular file (following links), error() saying why.
class RegularFileStream : public std::istream {
 public:
  explicit RegularFileStream(const std::filesystem::path& path);
  ~RegularFileStream() override;
  RegularFileStream(const RegularFileStream&) = delete;
  RegularFileStream& operator=(const RegularFileStream&) = delete;

  bool is_open() const { return buffer_ != nullptr; }
  const std::error_code& error() const { return error_; }

 private:
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
  std::error_code error_;
};

// Why `path` cannot be read as a regular file; empty when it can.
std::error_code check_regular_file(const std::filesystem::path& path);

}  // namespace ci
