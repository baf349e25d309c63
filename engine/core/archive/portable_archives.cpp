#include "engine/core/archive/portable_archives.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include <boost/core/demangle.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/void_cast.hpp>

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

[[noreturn]] void throw_input_error() { throw_corrupt_file("the file ends early"); }

[[noreturn]] void throw_bad_number(const std::string& token) {
  throw_corrupt_file("\"" + token.substr(0, 40) + "\" where a number is expected");
}

// Library versions: 0 was never written; newer ones come from newer
// software and may encode things this reader does not know.
boost::serialization::library_version_type checked_library_version(unsigned long v) {
  if (v == 0) throw_corrupt_file("archive library version 0");
  if (v > boost::archive::BOOST_ARCHIVE_VERSION()) {
    boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
  }
  return boost::serialization::library_version_type(static_cast<unsigned int>(v));
}

[[noreturn]] void throw_not_an_archive() {
  throw corrupt_file_error("no archive signature", archive_exception::invalid_signature);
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
    throw_bad_number(token);
  }
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ptr != last) throw_bad_number(token);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero and overflow as infinity, as the stream
    // extractor of the writer's runtime would have delivered them.
    const double approx = std::strtod(std::string(first, last).c_str(), nullptr);
    return static_cast<F>(approx);
  }
  if (ec != std::errc()) throw_bad_number(token);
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
  note_number(t);
  if (std::isfinite(t)) {
    base::save(t);
    return;
  }
  this->newtoken();
  os << non_finite_text(t);
}

void text_oarchive::save(double t) {
  note_number(t);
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

void text_oarchive::save_pointer(const void* t, const boost::archive::detail::basic_pointer_oserializer* bpos) {
  const non_finite_scope record(*this, non_finite_numbers::refused);
  base::save_pointer(t, bpos);
}

// ----------------------------------------------------------- errors, checks

corrupt_file_error::corrupt_file_error(const std::string& what_was_wrong, exception_code code)
    : archive_exception(code), message_("Corrupt file: " + what_was_wrong) {}

const char* corrupt_file_error::what() const noexcept { return message_.c_str(); }

void throw_corrupt_file(const std::string& what_was_wrong) { throw corrupt_file_error(what_was_wrong); }

namespace {

std::atomic<std::uint64_t> refused_writes{0};

std::unordered_map<const boost::serialization::extended_type_info*, const char*>& record_names() {
  static std::unordered_map<const boost::serialization::extended_type_info*, const char*> names;
  return names;
}
std::mutex& record_names_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

std::uint64_t refused_non_finite_writes() { return refused_writes.load(std::memory_order_relaxed); }

void name_record(const boost::serialization::extended_type_info& eti, const char* label) {
  const std::lock_guard<std::mutex> lock(record_names_mutex());
  record_names()[&eti] = label;
}

namespace detail {

void output_numbers::note_refused_write() noexcept { refused_writes.fetch_add(1, std::memory_order_relaxed); }

namespace {

// The name of a class without its namespaces and template arguments.
std::string bare_class_name(const boost::serialization::extended_type_info& eti) {
  std::string name = boost::core::demangle(eti.get_debug_info());
  const std::size_t angle = name.find('<');
  if (angle != std::string::npos) name.erase(angle);
  const std::size_t colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// Containers, pairs, values and small vectors: the names of their items
// ("item", "first", "value", "x") say nothing about what a number is.
bool is_value_class(const boost::serialization::extended_type_info& eti) {
  const std::string name = boost::core::demangle(eti.get_debug_info());
  for (const char* prefix : {"std::", "boost::", "ci::math::vec", "ci::math::quat"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string record_label(const boost::serialization::extended_type_info& eti) {
  {
    const std::lock_guard<std::mutex> lock(record_names_mutex());
    const auto it = record_names().find(&eti);
    if (it != record_names().end()) return it->second;
  }
  return bare_class_name(eti);
}

// Where a stream cannot tell its size, counts are held to this.
constexpr std::uint64_t kCountLimitOfUnsizedInput = std::uint64_t(1) << 24;
constexpr int kDestroyed = -3;  // class of an object record whose object was deleted
constexpr int kLinkNotRecorded = -2;  // a link that could not be recorded (no memory)

}  // namespace

std::string type_label(const boost::serialization::extended_type_info& eti) {
  if (eti.get_key()) return '"' + std::string(eti.get_key()) + '"';
  return boost::core::demangle(eti.get_debug_info());
}

// From the innermost object outwards: the item it is reading when it is a
// record (an item of a value class names nothing), else the key of the
// entry it is.
std::string input_checker::non_finite_place() const {
  const char* item = field_;
  for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
    if (f->cid >= 0 && static_cast<std::size_t>(f->cid) < classes_.size() && item && *item) {
      const auto& eti = classes_[f->cid]->get_eti();
      if (!is_value_class(eti)) return '"' + std::string(item) + "\" of " + record_label(eti);
    }
    if (f->key) return '"' + std::string(f->key) + '"';
    item = f->item;
  }
  return "a number";
}

input_checker::input_checker(std::streambuf& source) : source_(source) {
  frames_.reserve(64);
  const std::streamoff here = source.pubseekoff(0, std::ios::cur, std::ios::in);
  if (here < 0) return;
  const std::streamoff end = source.pubseekoff(0, std::ios::end, std::ios::in);
  if (source.pubseekpos(here, std::ios::in) == std::streampos(here) && end >= here) end_ = end;
}

int input_checker::class_id_slow(const basic_iserializer& bis) {
  auto it = class_ids_.find(&bis);
  if (it == class_ids_.end()) {
    it = class_ids_.emplace(&bis, static_cast<int>(classes_.size())).first;
    classes_.push_back(&bis);
  }
  cache_[cache_slot(bis)] = {&bis, it->second};
  return it->second;
}

std::string input_checker::class_label(int cid) const {
  if (cid < 0 || static_cast<std::size_t>(cid) >= classes_.size()) return "(none)";
  return type_label(classes_[cid]->get_eti());
}

void input_checker::nested_too_deep() const {
  throw_corrupt_file("objects nested more than " + std::to_string(kMaxObjectNesting) + " levels deep");
}

// The body of the object a pointer load just constructed comes first within
// it, with the pointer's class.
bool input_checker::begin_pointer_body(void* address, const basic_iserializer& bis) {
  const frame top = frames_.back();
  pointer_frame& p = pointers_[top.pointer];
  if (top.cid < 0 || p.created != nullptr || classes_[top.cid] != &bis) return false;
  p.created = address;
  p.created_bis = &bis;
  if (frames_.size() >= kMaxObjectNesting) nested_too_deep();
  frames_.push_back({top.cid, -1, address, field_});
  return true;
}

namespace {

// Whether a pointer to `expected` may hold an object of class `loaded`: the
// same class or one Boost can cast to it (the cast is tried on an address
// within a buffer, as Boost only adds the base's offset).
bool pointer_may_hold(const boost::serialization::extended_type_info& loaded,
                      const boost::serialization::extended_type_info& expected) {
  if (loaded == expected) return true;
  static char probe[4096];
  return boost::serialization::void_upcast(loaded, expected, probe + sizeof probe / 2) != nullptr;
}

}  // namespace

void input_checker::begin_pointer(const basic_pointer_iserializer* static_type, pointer_finder finder) {
  if (frames_.size() >= kMaxObjectNesting) nested_too_deep();
  pointer_frame p;
  // Boost reads a class name for a new class id only for these.
  p.may_define_class = static_type == nullptr || static_type->get_basic_serializer().is_polymorphic();
  if (static_type) p.expected = &static_type->get_eti();
  p.finder = finder;
  if (next_link_ == link_kind::owning) p.owner = innermost_owner();
  next_link_ = link_kind::none;
  pointers_.push_back(p);
  frames_.push_back({-2, static_cast<int>(pointers_.size() - 1), nullptr, field_});
}

void input_checker::end_pointer() noexcept {
  const int cid = frames_.back().cid;
  const pointer_frame p = pointers_.back();
  frames_.pop_back();
  pointers_.pop_back();
  if (p.object >= 0) objects_[p.object].pointer = -1;
  last_completed_ = {frames_.size(), ++completed_, cid, p.object, p.target, p.created, p.created_bis,
                     p.referenced, p.marked};
  if (!shared_loads_.empty()) {
    // Boost loads a shared pointer as an object whose pointer loads come
    // one frame below the shared pointer's own. A pointer read afterwards to
    // construct an object that has no body yet: the old form's count and
    // the object it refers to, which must be the first pointer's.
    shared_load& s = shared_loads_.back();
    if (!s.done && frames_.size() <= s.depth + 1) {
      s.done = true;
      s.first = last_completed_;
    } else if (s.done && !s.stray && frames_.size() >= s.depth + 2 && frames_.back().pointer >= 0 &&
               pointers_[frames_.back().pointer].created == nullptr && p.target != s.first.target) {
      s.stray = true;
      s.count_target = last_completed_;
    }
  }
  if (p.owner >= 0 && p.target >= 0) add_owned(p.owner, p.target);
}

void input_checker::begin_shared() { shared_loads_.push_back({frames_.size()}); }

bool input_checker::end_shared(std::string& what) noexcept {
  const shared_load s = shared_loads_.back();
  shared_loads_.pop_back();
  if (s.done && s.first.target >= 0) objects_[s.first.target].shared = true;
  if (!s.stray) return true;
  const completed_pointer& c = s.count_target;
  try {
    what = "a shared pointer's count refers to object " + std::to_string(c.target) + " instead of object " +
           std::to_string(s.first.target);
  } catch (...) {
  }
  // The count never deletes what it refers to.
  if (c.created && !c.referenced && !shared_owned(c.object) &&
      (c.object < 0 || objects_[c.object].cid != kDestroyed)) {
    destroy(c.created, c.created_bis, c.object);
  }
  return false;
}

void input_checker::fail_shared(bool taken) noexcept {
  const shared_load s = shared_loads_.back();
  shared_loads_.pop_back();
  if (!s.done) return;
  const completed_pointer& p = s.first;
  if (taken) {
    if (p.target >= 0) objects_[p.target].shared = true;
    return;
  }
  // Its reference to an object still loading made no owner of that object.
  if (p.marked >= 0 && static_cast<std::size_t>(p.marked) < pointers_.size()) pointers_[p.marked].referenced = false;
  if (p.created == nullptr || p.referenced) return;
  if (p.object >= 0 && (objects_[p.object].cid == kDestroyed || objects_[p.object].shared)) return;
  destroy(p.created, p.created_bis, p.object);
}

// Links come from the object innermost in loading through a pointer: the
// object whose members hold the shared pointer. Untracked objects (never
// referred to again) pass their links to the one around them.
int input_checker::innermost_owner() const noexcept {
  for (auto it = pointers_.rbegin(); it != pointers_.rend(); ++it) {
    if (it->object >= 0) return it->object;
  }
  return -1;
}

// Keeps the link owner -> target unless the target already reaches the
// owner: then the pair would own each other and never be freed.
void input_checker::add_owned(int owner, int target) noexcept {
  try {
    if (reaches(target, owner)) {
      cycle_object_ = owner;
      return;
    }
    owned_.push_back({target, objects_[owner].first_owned});
    objects_[owner].first_owned = static_cast<int>(owned_.size() - 1);
  } catch (...) {
    cycle_object_ = kLinkNotRecorded;
  }
}

// Whether `from` reaches `to` through the links kept so far. `to` is the
// innermost object loading (a link's owner), so every object numbered after
// it began and ended inside its body, and no later link leaves those: a
// path to `to` can only pass objects numbered after it (an earlier object
// that is done took its links before `to` began; one still loading has
// added none since `to` began). The search therefore stays within what
// `to` holds, and an object found not to reach `to` stays so.
bool input_checker::reaches(int from, int to) {
  if (from == to) return true;
  if (from < to || objects_[from].cleared_for == to) return false;
  walk_.clear();
  walk_.push_back(from);
  objects_[from].cleared_for = to;
  while (!walk_.empty()) {
    const int v = walk_.back();
    walk_.pop_back();
    for (int l = objects_[v].first_owned; l >= 0; l = owned_[l].next) {
      const int w = owned_[l].target;
      if (w == to) {
        // The marks of this search are not all true; the loader may go on
        // after the error it reports.
        for (std::size_t i = static_cast<std::size_t>(to) + 1; i < objects_.size(); ++i) {
          if (objects_[i].cleared_for == to) objects_[i].cleared_for = -1;
        }
        return true;
      }
      if (w > to && objects_[w].cleared_for != to) {
        objects_[w].cleared_for = to;
        walk_.push_back(w);
      }
    }
  }
  return false;
}

bool input_checker::take_ownership_cycle(std::string& what) {
  const int object = std::exchange(cycle_object_, -1);
  if (object == -1) return false;
  if (object == kLinkNotRecorded) throw std::bad_alloc();
  what = "objects own each other through shared pointers in a cycle, which would never be freed (object " +
         std::to_string(object) + ", of class " + class_label(objects_[object].cid) + ")";
  return true;
}

void input_checker::fail_pointer(void* block) noexcept {
  const pointer_frame p = pointers_.back();
  frames_.pop_back();
  pointers_.pop_back();
  if (p.object >= 0) objects_[p.object].pointer = -1;
  // Its reference to an object still loading made no owner of that object.
  if (p.marked >= 0 && static_cast<std::size_t>(p.marked) < pointers_.size()) pointers_[p.marked].referenced = false;
  // An object the file referred to while it loaded may have a shared owner
  // already (Boost's shared-pointer helper), which frees it with the archive.
  if (p.created && !p.referenced && !shared_owned(p.object)) destroy(p.created, p.created_bis, p.object);
  // Its body never began: its construction data failed (the old form's
  // shared count reads its pointer back there), so nothing was constructed
  // in the block. Boost allocates it with the global operator new (no class
  // of ours has its own). A block the file referred to meanwhile is left.
  if (p.created == nullptr && block != nullptr && !p.referenced && !shared_owned(p.object)) {
    if (p.object >= 0) objects_[p.object].cid = kDestroyed;
    ::operator delete(block);
  }
}

bool input_checker::abandon_completed_pointer(const pointer_mark& m, std::string& loaded_class) noexcept {
  if (last_completed_.sequence <= m.completed || last_completed_.depth != m.depth) return false;
  try {
    loaded_class = class_label(last_completed_.cid);
  } catch (...) {
  }
  // A reference Boost refused after it was read (an object of another
  // class) made no owner of the object it named.
  if (last_completed_.marked >= 0 && static_cast<std::size_t>(last_completed_.marked) < pointers_.size())
    pointers_[last_completed_.marked].referenced = false;
  if (last_completed_.created && !last_completed_.referenced && !shared_owned(last_completed_.object)) {
    destroy(last_completed_.created, last_completed_.created_bis, last_completed_.object);
  }
  last_completed_ = {};
  return true;
}

void input_checker::destroy(void* address, const basic_iserializer* bis, int object) noexcept {
  if (object >= 0) objects_[object].cid = kDestroyed;
  for (shared_load& s : shared_loads_) {
    if (s.first.created == address) s.first.created = nullptr;
  }
  try {
    bis->destroy(address);
  } catch (...) {
    // A destructor that throws: the object is lost either way.
  }
}

void input_checker::check_class_id(int cid) {
  if (frames_.empty() || frames_.back().pointer < 0) return;
  frame& f = frames_.back();
  pointer_frame& p = pointers_[f.pointer];
  const std::size_t known = classes_.size();
  if (cid == -1) {  // a null pointer
    f.cid = -1;
    return;
  }
  if (cid >= 0 && static_cast<std::size_t>(cid) < known) {
    if (classes_[cid]->get_bpis_ptr() == nullptr) {
      throw_corrupt_file("class " + class_label(cid) + " cannot be loaded through a pointer");
    }
    // An object of a class the pointer cannot point to is refused before it
    // is made: Boost would make it, load it whole and only then find it
    // unfit, leaving to us an object whose own pointers may own nothing
    // (the old form's count, made where the object should be).
    if (p.expected && !pointer_may_hold(classes_[cid]->get_eti(), *p.expected)) {
      throw_corrupt_file("an object of class " + class_label(cid) + " where " + type_label(*p.expected) +
                         " is expected");
    }
    f.cid = cid;
    return;
  }
  if (cid >= 0 && static_cast<std::size_t>(cid) == known && p.may_define_class) {
    f.cid = cid;
    p.awaits_class_name = true;
    return;
  }
  throw_corrupt_file("class id " + std::to_string(cid) + " is not defined (" + std::to_string(known) +
                     " classes so far)");
}

void input_checker::check_class_name(const char* key) {
  if (frames_.empty() || frames_.back().pointer < 0) return;
  pointer_frame& p = pointers_[frames_.back().pointer];
  if (!p.awaits_class_name) return;
  p.awaits_class_name = false;
  const std::string name(key);
  const boost::serialization::extended_type_info* eti =
      name.empty() ? nullptr : boost::serialization::extended_type_info::find(key);
  if (eti == nullptr) throw_corrupt_file("unknown class \"" + name + "\"");
  const basic_pointer_iserializer* bpis = p.finder(*eti);
  if (bpis == nullptr) throw_corrupt_file("class \"" + name + "\" cannot be loaded from this kind of file");
  const basic_iserializer& bis = bpis->get_basic_serializer();
  // Boost would number it anew and then index its tables with the file's id.
  if (known_class(bis)) throw_corrupt_file("class \"" + name + "\" is defined twice");
  class_id(bis);
}

void input_checker::check_object_id(unsigned int oid) {
  if (frames_.empty()) return;
  const frame& f = frames_.back();
  if (f.cid < 0) throw_corrupt_file("an object id without a class");
  const std::size_t known = objects_.size();
  if (oid < known) {
    const object_record& r = objects_[oid];
    if (r.cid != f.cid) {
      throw_corrupt_file("object " + std::to_string(oid) + " is " +
                         (r.cid == kDestroyed ? std::string("gone") : "of class " + class_label(r.cid)) +
                         ", not of class " + class_label(f.cid) + " as the reader expects");
    }
    if (f.pointer >= 0) {
      if (!r.as_pointer && !(by_value_rule_ && (*by_value_rule_)(r.address))) {
        throw_corrupt_file("a pointer refers to object " + std::to_string(oid) +
                           ", which was not stored through a pointer");
      }
      if (r.pointer >= 0 && !pointers_[r.pointer].referenced) {
        pointers_[r.pointer].referenced = true;
        pointers_[f.pointer].marked = r.pointer;
      }
      pointers_[f.pointer].target = static_cast<int>(oid);
    }
    return;
  }
  if (oid != known) {
    throw_corrupt_file("object id " + std::to_string(oid) + " is not defined (" + std::to_string(known) +
                       " objects so far)");
  }
  objects_.push_back({f.cid, f.pointer >= 0, f.pointer, f.pointer >= 0 ? nullptr : f.address});
  if (f.pointer >= 0) pointers_[f.pointer].object = pointers_[f.pointer].target = static_cast<int>(known);
}

void input_checker::check_count(std::uint64_t count) {
  if (count == 0) return;
  // Most collections are short and fit in what the stream has buffered
  // already: asking the stream for its position costs a system call on a
  // file, once per collection.
  const std::streamsize buffered = source_.in_avail();
  if (buffered > 0 && count <= static_cast<std::uint64_t>(buffered)) return;
  std::uint64_t left = kCountLimitOfUnsizedInput;
  if (end_ >= 0) {
    const std::streamoff here = source_.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here >= 0) left = here < end_ ? static_cast<std::uint64_t>(end_ - here) : 0;
  }
  if (count > left) {
    throw_corrupt_file("a collection of " + std::to_string(count) + " items where only " +
                       std::to_string(left) + " bytes are left");
  }
}

void input_checker::enter_value() {
  if (value_depth_ >= kMaxValueNesting) {
    throw_corrupt_file("values nested more than " + std::to_string(kMaxValueNesting) +
                       " levels deep (parameter maps within parameter maps)");
  }
  ++value_depth_;
}

}  // namespace detail

// ----------------------------------------------------------------- text in

text_iarchive::text_iarchive(std::istream& is, unsigned int flags) : base(is, flags) {
  if (0 == (flags & boost::archive::no_header)) read_header();
}

// "22 serialization::archive" and the library version, read without Boost's
// header code (which takes any version, 0 included).
void text_iarchive::read_header() {
  std::string signature;
  try {
    load(signature);
  } catch (const corrupt_file_error&) {
    throw_not_an_archive();
  }
  if (signature != boost::archive::BOOST_ARCHIVE_SIGNATURE()) throw_not_an_archive();
  const std::string token = read_token();
  unsigned long version = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), version);
  if (ec != std::errc() || ptr != token.data() + token.size()) throw_bad_number(token);
  set_library_version(checked_library_version(version));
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
    if (token.size() > 512) throw_bad_number(token);
  }
  if (token.empty()) throw_input_error();
  return token;
}

void text_iarchive::load(bool& t) {
  int v = 0;
  load(v);
  if (v != 0 && v != 1) throw_corrupt_file("a bool of value " + std::to_string(v));
  t = v == 1;
}

void text_iarchive::load(char& t) {
  short v = 0;
  load(v);
  t = static_cast<char>(v);
}

void text_iarchive::load(signed char& t) {
  short v = 0;
  load(v);
  t = static_cast<signed char>(v);
}

void text_iarchive::load(unsigned char& t) {
  unsigned short v = 0;
  load(v);
  t = static_cast<unsigned char>(v);
}

void text_iarchive::load(wchar_t& t) {
  int v = 0;
  load(v);
  t = static_cast<wchar_t>(v);
}

void text_iarchive::load(float& t) {
  t = parse_float_token<float>(read_token());
  check_number(t);
}

void text_iarchive::load(double& t) {
  t = parse_float_token<double>(read_token());
  check_number(t);
}

void text_iarchive::refuse_non_finite() {
  const std::size_t line = current_line();
  throw_corrupt_file((line > 0 ? "line " + std::to_string(line) + ": " : std::string()) +
                     checker().non_finite_place() + " is not a finite number");
}

std::size_t text_iarchive::line_at(std::streamoff offset) {
  if (offset < 0) return 0;
  const std::ios::iostate state = is.rdstate();
  is.clear();
  const std::streampos here = is.tellg();
  std::size_t line = 0;
  if (here != std::streampos(-1) && is.seekg(0)) {
    line = 1;
    std::streambuf* sb = is.rdbuf();
    for (std::streamoff i = 0; i < offset; ++i) {
      const int c = sb->sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      if (c == '\n') ++line;
    }
    is.clear();
    is.seekg(here);
  }
  is.clear(state);
  return line;
}

std::size_t text_iarchive::current_line() {
  const std::ios::iostate state = is.rdstate();
  is.clear();
  const std::streamoff here = is.tellg();
  is.clear(state);
  return line_at(here);
}

void text_iarchive::load(boost::archive::version_type& t) {
  unsigned int v = 0;
  load(v);
  t = boost::archive::version_type(v);
}

void text_iarchive::load(boost::serialization::item_version_type& t) {
  unsigned int v = 0;
  load(v);
  t = boost::serialization::item_version_type(v);
}

void text_iarchive::load_override(boost::serialization::collection_size_type& t) {
  std::size_t count = 0;
  load(count);
  checker().check_count(count);
  t = boost::serialization::collection_size_type(count);
}

// A length, then exactly one separator, then the raw data.
std::size_t text_iarchive::read_length() {
  std::size_t size = 0;
  load(size);
  const int separator = is.get();
  if (separator == std::char_traits<char>::eof()) {
    if (size != 0) throw_input_error();
    is.clear(std::ios::eofbit);  // an empty string may end the archive
  } else if (!std::isspace(separator)) {
    throw_corrupt_file("no separator after the length of a string");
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

void binary_oarchive::save_pointer(const void* t, const boost::archive::detail::basic_pointer_oserializer* bpos) {
  const non_finite_scope record(*this, non_finite_numbers::refused);
  base::save_pointer(t, bpos);
}

// --------------------------------------------------------------- binary in

binary_iarchive::binary_iarchive(std::istream& is, unsigned int flags) : base(is, flags) {
  if (0 == (flags & boost::archive::no_header)) read_header();
}

// The signature, the library version (Boost's own header code reads past
// the end of a short file and takes any version), then the native-format
// record our writers put there.
void binary_iarchive::read_header() {
  const std::string signature = boost::archive::BOOST_ARCHIVE_SIGNATURE();
  std::uint32_t length = 0;
  if (static_cast<std::size_t>(m_sb.sgetn(reinterpret_cast<char*>(&length), sizeof length)) !=
          sizeof length ||
      length != signature.size()) {
    throw_not_an_archive();
  }
  std::string text(signature.size(), '\0');
  if (static_cast<std::size_t>(m_sb.sgetn(text.data(), static_cast<std::streamsize>(text.size()))) !=
          text.size() ||
      text != signature) {
    throw_not_an_archive();
  }
  // The version byte and the padding Boost's writers of each version put
  // after it.
  const int eof = std::char_traits<char>::eof();
  const int v = m_sb.sbumpc();
  if (v == eof) throw_input_error();
  if (v == 6 || v >= 8) {
    if (m_sb.sbumpc() == eof) throw_input_error();
  } else if (v == 7) {
    if (m_sb.sgetc() == 0) m_sb.sbumpc();
  }
  set_library_version(checked_library_version(static_cast<unsigned long>(v)));

  static const struct {
    unsigned char size;
    const char* what;
  } expected[] = {{4, "size of int"}, {4, "size of long"}, {4, "size of float"}, {8, "size of double"}};
  for (const auto& e : expected) {
    unsigned char size = 0;
    load_binary(&size, 1);
    if (size != e.size) {
      boost::serialization::throw_exception(
          archive_exception(archive_exception::incompatible_native_format, e.what));
    }
  }
  std::int32_t one = 0;
  load_binary(&one, sizeof one);
  if (one != 1) {
    boost::serialization::throw_exception(
        archive_exception(archive_exception::incompatible_native_format, "endian setting"));
  }
}

void binary_iarchive::ends_early() { throw_input_error(); }

void binary_iarchive::refuse_non_finite() {
  throw_corrupt_file(checker().non_finite_place() + " is not a finite number");
}

void binary_iarchive::load(bool& t) {
  unsigned char b = 0;
  load_binary(&b, 1);
  if (b > 1) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", b);
    throw_corrupt_file(std::string("a bool byte of value ") + hex);
  }
  t = b == 1;
}

void binary_iarchive::load_override(boost::archive::tracking_type& t) {
  unsigned char b = 0;
  load_binary(&b, 1);
  if (b > 1) throw_corrupt_file("a tracking flag of value " + std::to_string(b));
  t = boost::archive::tracking_type(b == 1);
}

void binary_iarchive::load_override(boost::serialization::collection_size_type& t) {
  std::uint32_t count = 0;
  load_binary(&count, sizeof count);
  checker().check_count(count);
  t = boost::serialization::collection_size_type(count);
}

void binary_iarchive::load(long& t) {
  std::int32_t v = 0;
  load_binary(&v, sizeof v);
  t = v;
}

void binary_iarchive::load(unsigned long& t) {
  std::uint32_t v = 0;
  load_binary(&v, sizeof v);
  t = v;
}

void binary_iarchive::load(wchar_t& t) {
  std::uint16_t v = 0;
  load_binary(&v, sizeof v);
  t = static_cast<wchar_t>(v);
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

}  // namespace ci::archive
