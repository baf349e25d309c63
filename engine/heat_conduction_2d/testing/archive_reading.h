// Reading archives straight into an object, for the tests of stored forms:
// no temporary in between, so a test sees what a loader leaves behind when
// it refuses an archive, and records written by stand-ins of other class
// versions can be read as the real class.
#pragma once

#include <exception>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/archive/portable_archives.h"

namespace ci::heat_conduction_2d::testing {

template <class I, class To>
void ReadInto(const std::string& bytes, To& to) {
  std::istringstream is(bytes, std::ios::in | std::ios::binary);
  I ar(is);
  ar >> to;
}

// What `from` writes, read into `to`: kind 0 through the text archives, 1
// through the binary ones.
template <class From, class To>
void Reread(int kind, const From& from, To& to) {
  if (kind == 0)
    ReadInto<ci::archive::text_iarchive>(ci::archive::save_to_string<ci::archive::text_oarchive>(from), to);
  else
    ReadInto<ci::archive::binary_iarchive>(ci::archive::save_to_string<ci::archive::binary_oarchive>(from), to);
}

// The text of what f throws, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}

}  // namespace ci::heat_conduction_2d::testing
