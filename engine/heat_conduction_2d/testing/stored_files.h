// Files of the tests and of the fuzzing replays, read whole. Damaged files
// that are large when unpacked (deep nesting, long lists) are kept in the
// tree gzip-compressed, as "<name>.gz"; they are read decompressed. Users
// link zlib.
#pragma once

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace ci::heat_conduction_2d::testing {

// The data of a gzip stream; std::runtime_error when it is damaged or cut
// short.
inline std::string gunzip(const std::string& packed) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("gzip: no decompressor");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buffer[1 << 16];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("gzip: the data is damaged or cut short");
  return out;
}

// The bytes of the file, decompressed when its name ends in ".gz";
// std::runtime_error naming the file when it cannot be read.
inline std::string read_stored_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  if (path.extension() != ".gz") return bytes;
  try {
    return gunzip(bytes);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

}  // namespace ci::heat_conduction_2d::testing
