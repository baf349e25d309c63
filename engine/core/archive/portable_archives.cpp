#include "engine/core/archive/portable_archives.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

// Boost's archive templates are defined in .ipp files and instantiated by
// each archive's own translation unit, as the library does for its archives.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_binary_oarchive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>
#include <boost/archive/impl/text_oarchive_impl.ipp>

#include "engine/core/text_codec.h"

static_assert(std::endian::native == std::endian::little,
              "the binary archives copy little-endian values byte for byte");

namespace boost::archive {
template class detail::archive_serializer_map<ci::archive::text_oarchive>;
template class basic_text_oarchive<ci::archive::text_oarchive>;
template class text_oarchive_impl<ci::archive::text_oarchive>;

template class detail::archive_serializer_map<ci::archive::text_iarchive>;
template class basic_text_iarchive<ci::archive::text_iarchive>;
template class text_iarchive_impl<ci::archive::text_iarchive>;

template class detail::archive_serializer_map<ci::archive::binary_oarchive>;
template class basic_binary_oprimitive<ci::archive::binary_oarchive, std::ostream::char_type,
                                       std::ostream::traits_type>;
template class basic_binary_oarchive<ci::archive::binary_oarchive>;
template class binary_oarchive_impl<ci::archive::binary_oarchive, std::ostream::char_type,
                                    std::ostream::traits_type>;

template class detail::archive_serializer_map<ci::archive::binary_iarchive>;
template class basic_binary_iprimitive<ci::archive::binary_iarchive, std::istream::char_type,
                                       std::istream::traits_type>;
template class basic_binary_iarchive<ci::archive::binary_iarchive>;
template class binary_iarchive_impl<ci::archive::binary_iarchive, std::istream::char_type,
                                    std::istream::traits_type>;
}  // namespace boost::archive

namespace ci::archive {

namespace {

using boost::archive::archive_exception;

[[noreturn]] void throw_input_error() {
  boost::serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
}

// Lengths read from a file are not trusted: data is read in bounded chunks,
// so a corrupt length hits the end of the input instead of allocating it.
constexpr std::size_t kChunk = 1 << 16;

std::string utf16le_bytes(const std::u16string& units) {
  std::string bytes(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return bytes;
}

std::wstring wide_from_utf16le(const std::string& bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return utf16_to_wide(units);
}

// Reads `count` bytes through `read_some(buffer, n) -> bytes read`.
template <class ReadSome>
std::string read_exact(std::size_t count, ReadSome read_some) {
  std::string out;
  while (out.size() < count) {
    const std::size_t n = std::min(kChunk, count - out.size());
    const std::size_t old = out.size();
    out.resize(old + n);
    if (read_some(out.data() + old, n) != n) throw_input_error();
  }
  return out;
}

// Text spellings of non-finite values: ours ("nan", "inf", "-inf", as the C
// library prints them) and the "1.#INF" family of other runtimes.
template <class F>
F parse_float_token(const std::string& token) {
  F value{};
  const char* first = token.data();
  const char* last = first + token.size();
  if (token.find('#') != std::string::npos) {
    const bool negative = !token.empty() && token[0] == '-';
    if (token.find("#INF") != std::string::npos) {
      return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    }
    if (token.find("#IND") != std::string::npos || token.find("#QNAN") != std::string::npos ||
        token.find("#SNAN") != std::string::npos) {
      return std::numeric_limits<F>::quiet_NaN();
    }
    throw_input_error();
  }
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ptr != last) throw_input_error();
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero and overflow as infinity, as the stream
    // extractor of the writer's runtime would have delivered them.
    const double approx = std::strtod(std::string(first, last).c_str(), nullptr);
    return static_cast<F>(approx);
  }
  if (ec != std::errc()) throw_input_error();
  return value;
}

template <class F>
const char* non_finite_text(F t) {
  if (std::isnan(t)) return "nan";
  return t > 0 ? "inf" : "-inf";
}

}  // namespace

std::int32_t to_file_long(long value) {
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw std::runtime_error("archive: the value " + std::to_string(value) +
                             " does not fit the 32-bit long of the file format");
  }
  return static_cast<std::int32_t>(value);
}

std::uint32_t to_file_ulong(unsigned long value) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw std::runtime_error("archive: the value " + std::to_string(value) +
                             " does not fit the 32-bit unsigned long or size of the file format");
  }
  return static_cast<std::uint32_t>(value);
}

// ---------------------------------------------------------------- text out

text_oarchive::text_oarchive(std::ostream& os, unsigned int flags) : base(os, flags) {
  if (0 == (flags & boost::archive::no_header)) init();
}

void text_oarchive::save(float t) {
  if (std::isfinite(t)) {
    base::save(t);
    return;
  }
  this->newtoken();
  os << non_finite_text(t);
}

void text_oarchive::save(double t) {
  if (std::isfinite(t)) {
    base::save(t);
    return;
  }
  this->newtoken();
  os << non_finite_text(t);
}

void text_oarchive::save(long t) { base::save(static_cast<long>(to_file_long(t))); }

void text_oarchive::save(unsigned long t) {
  base::save(static_cast<unsigned long>(to_file_ulong(t)));
}

void text_oarchive::save(const std::wstring& ws) {
  const std::u16string units = wide_to_utf16(ws);
  const std::size_t count = units.size();
  *this->This() << count;
  this->newtoken();
  const std::string bytes = utf16le_bytes(units);
  os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void text_oarchive::save(const wchar_t* ws) { save(std::wstring(ws)); }

// ----------------------------------------------------------------- text in

text_iarchive::text_iarchive(std::istream& is, unsigned int flags) : base(is, flags) {
  if (0 == (flags & boost::archive::no_header)) init();
}

std::string text_iarchive::read_token() {
  std::istream::sentry sentry(is);  // skips leading white space
  if (!sentry) throw_input_error();
  std::string token;
  std::streambuf* sb = is.rdbuf();
  for (;;) {
    const int c = sb->sgetc();
    if (c == std::char_traits<char>::eof()) {
      is.setstate(std::ios::eofbit);
      break;
    }
    if (std::isspace(c)) break;
    token.push_back(static_cast<char>(c));
    sb->sbumpc();
    if (token.size() > 512) throw_input_error();
  }
  if (token.empty()) throw_input_error();
  return token;
}

void text_iarchive::load(float& t) { t = parse_float_token<float>(read_token()); }

void text_iarchive::load(double& t) { t = parse_float_token<double>(read_token()); }

// A length, then exactly one separator, then the raw data.
std::size_t text_iarchive::read_length() {
  std::size_t size = 0;
  *this->This() >> size;
  const int separator = is.get();
  if (separator == std::char_traits<char>::eof()) {
    if (size != 0) throw_input_error();
    is.clear(std::ios::eofbit);  // an empty string may end the archive
  } else if (!std::isspace(separator)) {
    throw_input_error();
  }
  return size;
}

void text_iarchive::load(std::string& s) {
  const std::size_t size = read_length();
  s = read_exact(size, [this](char* buffer, std::size_t n) {
    is.read(buffer, static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(is.gcount());
  });
}

void text_iarchive::load(std::wstring& ws) {
  const std::size_t units = read_length();
  const std::string bytes = read_exact(units * 2, [this](char* buffer, std::size_t n) {
    is.read(buffer, static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(is.gcount());
  });
  ws = wide_from_utf16le(bytes);
}

void text_iarchive::load(wchar_t* ws) {
  std::wstring text;
  load(text);
  std::memcpy(ws, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// -------------------------------------------------------------- binary out

binary_oarchive::binary_oarchive(std::ostream& os, unsigned int flags) : base(os, flags) {
  if (0 == (flags & boost::archive::no_header)) write_header();
}

void binary_oarchive::write_header() {
  this->basic_binary_oarchive<binary_oarchive>::init();
  // The native-format record of a 32-bit little-endian writer.
  const unsigned char sizes[4] = {4, 4, 4, 8};
  this->save_binary(sizes, sizeof sizes);
  const std::int32_t one = 1;
  this->save_binary(&one, sizeof one);
}

void binary_oarchive::save(long t) {
  const std::int32_t v = to_file_long(t);
  this->save_binary(&v, sizeof v);
}

void binary_oarchive::save(unsigned long t) {
  const std::uint32_t v = to_file_ulong(t);
  this->save_binary(&v, sizeof v);
}

void binary_oarchive::save(wchar_t t) {
  if (static_cast<std::uint32_t>(t) > 0xFFFF) {
    throw std::runtime_error("archive: a single wide character outside the 16-bit range");
  }
  const std::uint16_t v = static_cast<std::uint16_t>(t);
  this->save_binary(&v, sizeof v);
}

void binary_oarchive::save(const boost::serialization::collection_size_type& t) {
  save(static_cast<unsigned long>(static_cast<std::size_t>(t)));
}

void binary_oarchive::save(const std::wstring& ws) {
  const std::u16string units = wide_to_utf16(ws);
  save(static_cast<unsigned long>(units.size()));
  const std::string bytes = utf16le_bytes(units);
  this->save_binary(bytes.data(), bytes.size());
}

void binary_oarchive::save(const wchar_t* ws) { save(std::wstring(ws)); }

// --------------------------------------------------------------- binary in

binary_iarchive::binary_iarchive(std::istream& is, unsigned int flags) : base(is, flags) {
  if (0 == (flags & boost::archive::no_header)) read_header();
}

void binary_iarchive::read_header() {
  this->basic_binary_iarchive<binary_iarchive>::init();
  static const struct {
    unsigned char size;
    const char* what;
  } expected[] = {{4, "size of int"}, {4, "size of long"}, {4, "size of float"}, {8, "size of double"}};
  for (const auto& e : expected) {
    unsigned char size = 0;
    this->load_binary(&size, 1);
    if (size != e.size) {
      boost::serialization::throw_exception(
          archive_exception(archive_exception::incompatible_native_format, e.what));
    }
  }
  std::int32_t one = 0;
  this->load_binary(&one, sizeof one);
  if (one != 1) {
    boost::serialization::throw_exception(
        archive_exception(archive_exception::incompatible_native_format, "endian setting"));
  }
}

void binary_iarchive::load(long& t) {
  std::int32_t v = 0;
  this->load_binary(&v, sizeof v);
  t = v;
}

void binary_iarchive::load(unsigned long& t) {
  std::uint32_t v = 0;
  this->load_binary(&v, sizeof v);
  t = v;
}

void binary_iarchive::load(wchar_t& t) {
  std::uint16_t v = 0;
  this->load_binary(&v, sizeof v);
  t = static_cast<wchar_t>(v);
}

void binary_iarchive::load(boost::serialization::collection_size_type& t) {
  unsigned long v = 0;
  load(v);
  t = boost::serialization::collection_size_type(v);
}

void binary_iarchive::load(std::string& s) {
  unsigned long size = 0;
  load(size);
  s = read_exact(size, [this](char* buffer, std::size_t n) {
    return static_cast<std::size_t>(this->m_sb.sgetn(buffer, static_cast<std::streamsize>(n)));
  });
}

void binary_iarchive::load(std::wstring& ws) {
  unsigned long units = 0;
  load(units);
  const std::string bytes = read_exact(units * 2, [this](char* buffer, std::size_t n) {
    return static_cast<std::size_t>(this->m_sb.sgetn(buffer, static_cast<std::streamsize>(n)));
  });
  ws = wide_from_utf16le(bytes);
}

void binary_iarchive::load(wchar_t* ws) {
  std::wstring text;
  load(text);
  std::memcpy(ws, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

}  // namespace ci::archive
