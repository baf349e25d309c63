// The four archive kinds of every project, library and settings file.
//
// Stock Boost archives write whatever the running platform uses: 8-byte
// `long`, string lengths and collection counts on 64-bit hosts, 4-byte wide
// characters on Linux, and text NaN/inf that Boost's own text reader rejects.
// Our files keep one layout everywhere, the one of a 32-bit little-endian
// writer:
//  - binary: string lengths, collection counts, `long`, `unsigned long` and
//    `size_t` take 4 bytes (a value past 32 bits is an error, not a silent
//    truncation); the header records int 4, long 4, float 4, double 8 and the
//    int 1 endianness probe;
//  - wide strings (both kinds) are UTF-16LE code units preceded by their unit
//    count; in memory `std::wstring` stays UTF-32;
//  - text: NaN, inf and -inf are written as "nan", "inf", "-inf" and read back
//    (the "1.#INF"/"1.#QNAN"/"-1.#IND" spellings of other runtimes are read too).
// Archives of Boost library version 9 up to the running one are read; the
// version-dependent encodings of older files are Boost's own branches.
//
// Classes with export keys: put BOOST_CLASS_EXPORT_KEY in the header and
// BOOST_CLASS_EXPORT_IMPLEMENT in a .cpp that includes this header first and
// that is otherwise referenced (the linker drops unreferenced objects of a
// static library, and with them the registration).
//
// Loading into an object in place may leave it half-filled when the archive
// is truncated or corrupt. Callers that must not lose data load into a
// temporary and move it into place on success; load_from_string() does that.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

#include <boost/archive/basic_binary_iarchive.hpp>
#include <boost/archive/basic_binary_iprimitive.hpp>
#include <boost/archive/basic_binary_oarchive.hpp>
#include <boost/archive/basic_binary_oprimitive.hpp>
#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive_impl.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>

namespace ci::archive {

// Checked narrowing to the 4-byte file representation; throws
// std::runtime_error naming the value when it does not fit.
std::int32_t to_file_long(long value);
std::uint32_t to_file_ulong(unsigned long value);

class text_oarchive : public boost::archive::text_oarchive_impl<text_oarchive> {
  using base = boost::archive::text_oarchive_impl<text_oarchive>;
  friend class boost::archive::detail::interface_oarchive<text_oarchive>;
  friend class boost::archive::basic_text_oarchive<text_oarchive>;
  friend class boost::archive::save_access;

 public:
  explicit text_oarchive(std::ostream& os, unsigned int flags = 0);
  ~text_oarchive() override = default;

  using base::save;
  void save(float t);
  void save(double t);
  void save(long t);
  void save(unsigned long t);
  void save(const std::wstring& ws);
  void save(const wchar_t* ws);
};

class text_iarchive : public boost::archive::text_iarchive_impl<text_iarchive> {
  using base = boost::archive::text_iarchive_impl<text_iarchive>;
  friend class boost::archive::detail::interface_iarchive<text_iarchive>;
  friend class boost::archive::basic_text_iarchive<text_iarchive>;
  friend class boost::archive::load_access;

 public:
  explicit text_iarchive(std::istream& is, unsigned int flags = 0);
  ~text_iarchive() override = default;

  using base::load;
  void load(float& t);
  void load(double& t);
  void load(std::string& s);
  void load(std::wstring& ws);
  void load(wchar_t* ws);

 private:
  std::string read_token();
  std::size_t read_length();
};

class binary_oarchive
    : public boost::archive::binary_oarchive_impl<binary_oarchive, std::ostream::char_type,
                                                  std::ostream::traits_type> {
  using base = boost::archive::binary_oarchive_impl<binary_oarchive, std::ostream::char_type,
                                                    std::ostream::traits_type>;
  using primitive = boost::archive::basic_binary_oprimitive<binary_oarchive, std::ostream::char_type,
                                                            std::ostream::traits_type>;
  friend class boost::archive::detail::interface_oarchive<binary_oarchive>;
  friend class boost::archive::basic_binary_oarchive<binary_oarchive>;
  friend class boost::archive::save_access;
  friend primitive;

 public:
  explicit binary_oarchive(std::ostream& os, unsigned int flags = 0);
  ~binary_oarchive() override = default;

  using primitive::save;
  void save(long t);
  void save(unsigned long t);
  void save(wchar_t t);
  void save(const boost::serialization::collection_size_type& t);
  void save(const std::wstring& ws);
  void save(const wchar_t* ws);

  // Arrays of fundamental types go out as one block, as the stock binary
  // archive does, except the types whose in-memory width differs from the
  // file's: those are written element by element in their file width.
  template <class T>
  void save_array(const boost::serialization::array_wrapper<T>& a, unsigned int) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long> ||
                  std::is_same_v<U, wchar_t>) {
      for (std::size_t i = 0; i < a.count(); ++i) save(U(a.address()[i]));
    } else {
      this->save_binary(a.address(), a.count() * sizeof(T));
    }
  }

 private:
  void write_header();
};

class binary_iarchive
    : public boost::archive::binary_iarchive_impl<binary_iarchive, std::istream::char_type,
                                                  std::istream::traits_type> {
  using base = boost::archive::binary_iarchive_impl<binary_iarchive, std::istream::char_type,
                                                    std::istream::traits_type>;
  using primitive = boost::archive::basic_binary_iprimitive<binary_iarchive, std::istream::char_type,
                                                            std::istream::traits_type>;
  friend class boost::archive::detail::interface_iarchive<binary_iarchive>;
  friend class boost::archive::basic_binary_iarchive<binary_iarchive>;
  friend class boost::archive::load_access;
  friend primitive;

 public:
  explicit binary_iarchive(std::istream& is, unsigned int flags = 0);
  ~binary_iarchive() override = default;

  using primitive::load;
  void load(long& t);
  void load(unsigned long& t);
  void load(wchar_t& t);
  void load(boost::serialization::collection_size_type& t);
  void load(std::string& s);
  void load(std::wstring& ws);
  void load(wchar_t* ws);

  template <class T>
  void load_array(boost::serialization::array_wrapper<T>& a, unsigned int) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long> ||
                  std::is_same_v<U, wchar_t>) {
      for (std::size_t i = 0; i < a.count(); ++i) load(a.address()[i]);
    } else {
      this->load_binary(a.address(), a.count() * sizeof(T));
    }
  }

 private:
  void read_header();
};

// Whole-object helpers, mostly for tests and clipboard-like copies.
template <class OArchive, class T>
std::string save_to_string(const T& object) {
  std::ostringstream os(std::ios::out | std::ios::binary);
  {
    OArchive ar(os);
    ar << object;
  }
  return os.str();
}

// Loads into a temporary and moves it into `object` only when the whole
// archive was read, so a truncated or corrupt archive throws and leaves
// `object` as it was.
template <class IArchive, class T>
void load_from_string(const std::string& data, T& object) {
  std::istringstream is(data, std::ios::in | std::ios::binary);
  T loaded{};
  {
    IArchive ar(is);
    ar >> loaded;
  }
  object = std::move(loaded);
}

}  // namespace ci::archive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(ci::archive::text_oarchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(ci::archive::text_iarchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(ci::archive::binary_oarchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(ci::archive::binary_iarchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(ci::archive::binary_oarchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(ci::archive::binary_iarchive)
