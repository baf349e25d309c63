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
// Archives of Boost library version 1 up to the running one are read; the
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
//
// Files come from other people and other versions of the program, so the
// input archives trust nothing a file claims before Boost's own code acts on
// it (detail::input_checker): the signature and library version, every class
// id, class name, object id and object reference against what the file has
// defined so far, the class of every referenced object against the class the
// reader expects, every collection count against what is left of the input,
// every bool and tracking byte, and how deep objects and values nest. A
// violation throws corrupt_file_error ("Corrupt file: " and what was wrong).
// When a pointer load fails, the object it created is deleted (unless the
// file made something refer to it meanwhile: then a shared owner holds it),
// and a raw pointer being loaded keeps its earlier value; so is the object
// of a shared pointer whose load fails after the object was read (the old
// form of shared pointers reads a reference count after it). Shared pointers
// own their objects and weak ones do not: a file whose shared pointers make
// objects own each other in a cycle (never freed, and nothing our writers
// produce) is refused, and the pointer that would close the cycle dropped.
//
// Numbers that are not finite (NaN, infinities; "nan", "inf", "1e999" in
// text) are refused wherever they are read, with corrupt_file_error naming
// the entry of a parameter map or the field and record they stand in (and,
// for text archives, the line): "Corrupt file: line 12: "emissivity" of a
// material is not a finite number". The few stored forms that legitimately
// hold such numbers (results that could not be had, an unattainable
// requirement) say so with a non_finite_scope around their items, in their
// save as in their load; the output archives count the numbers they write
// where a reader would refuse them (refused_non_finite_writes), so that
// tests catch a writer that puts one outside such a scope.
//
// One rule follows for stored forms: a pointer may refer only to an object
// that was itself stored through a pointer (a shared pointer to an object
// stored by value would take ownership of memory it does not own), unless
// the loader reading it names the objects it accepts and never owns them
// (by_value_reference_scope).
#pragma once

// Boost's shared pointer loader and its helper (held by each archive) take
// another form where boost/serialization/shared_ptr_132.hpp came first: the
// form that reads old files too. The linker keeps one copy of each inline
// function, so every file must see the same form, or a loader of one form
// works on a helper built by the other (a crash on old files). The build
// includes that header first in every file; this check stands for builds
// that do not.
#if defined(BOOST_SERIALIZATION_SHARED_PTR_HELPER_HPP) && !defined(BOOST_SERIALIZATION_SHARED_PTR_132_HPP)
#error "boost/serialization/shared_ptr_132.hpp must come before boost/serialization/shared_ptr.hpp"
#endif
#include <boost/serialization/shared_ptr_132.hpp>
#include <boost/serialization/shared_ptr.hpp>

// The old form of shared pointers registers its count as
// sp_counted_base_impl<T*, boost::serialization::null_deleter>, but Boost
// constructs a loaded count with another deleter type of that name from
// another namespace, so every later use of the count through its registered
// class (the cast to its base, its deletion when a load is abandoned) works
// on an object of another class. Counts of the registered class are made as
// that class here; its deleter is as empty, so a count still never deletes
// the object it refers to.
namespace boost {
namespace serialization {
template <class Archive, class P>
inline void load_construct_data(Archive& ar,
                                boost_132::detail::sp_counted_base_impl<P, boost::serialization::null_deleter>* t,
                                const unsigned int /*file_version*/) {
  P ptr_;
  ar >> boost::serialization::make_nvp("ptr", ptr_);
  ::new (t) boost_132::detail::sp_counted_base_impl<P, boost::serialization::null_deleter>(
      ptr_, boost::serialization::null_deleter());
  // A new count starts at one; each shared pointer read adds its own.
  t->use_count_ = 0;
}
}  // namespace serialization
}  // namespace boost

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_binary_iarchive.hpp>
#include <boost/archive/basic_binary_iprimitive.hpp>
#include <boost/archive/basic_binary_oarchive.hpp>
#include <boost/archive/basic_binary_oprimitive.hpp>
#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive_impl.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/singleton.hpp>
#include <boost/serialization/type_info_implementation.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/archive/non_finite_numbers.h"

namespace ci::archive {

// Checked narrowing to the 4-byte file representation; throws
// std::runtime_error naming the value when it does not fit.
std::int32_t to_file_long(long value);
std::uint32_t to_file_ulong(unsigned long value);

// A file that no writer of ours produced: damaged, cut short or made up.
// what() is "Corrupt file: " followed by what was wrong. It is an
// archive_exception, so whoever handles Boost's archive errors handles it.
class corrupt_file_error : public boost::archive::archive_exception {
 public:
  explicit corrupt_file_error(const std::string& what_was_wrong,
                              exception_code code = other_exception);
  const char* what() const noexcept override;

 private:
  std::string message_;
};

[[noreturn]] void throw_corrupt_file(const std::string& what_was_wrong);

// How many numbers the output archives of this process wrote where the
// rule in force refuses them on reading: a file that holds one does not
// open again. For tests; 0 in a program whose writers agree with its
// readers.
std::uint64_t refused_non_finite_writes();

// A readable name for messages about a class's stored numbers ("a
// material"); without one a message names the class itself.
void name_record(const boost::serialization::extended_type_info& eti, const char* label);
template <class T>
void name_record(const char* label) {
  using eti_type = typename boost::serialization::type_info_implementation<T>::type;
  name_record(boost::serialization::singleton<eti_type>::get_const_instance(), label);
}

namespace detail {

using boost::archive::detail::basic_iserializer;
using boost::archive::detail::basic_pointer_iserializer;
using pointer_finder =
    const basic_pointer_iserializer* (*)(const boost::serialization::extended_type_info&);

// A class for messages: its export key, else its demangled type name.
std::string type_label(const boost::serialization::extended_type_info& eti);

// What an input archive has read so far, mirrored beside Boost's own tables
// (which are private to Boost's library): the classes in the order Boost
// numbers them, the tracked objects with their classes, and the objects and
// pointers being loaded. Boost trusts the ids of a file: an id past its
// tables indexes out of range, and a reference to an object of another class
// is a type confusion. Every id is checked here before Boost uses it.
// One per input archive; used by its thread only.
class input_checker {
 public:
  // Objects within objects (validator chains, collections of collections):
  // far above any project, well below what a thread's stack can take.
  static constexpr std::size_t kMaxObjectNesting = 1000;
  // Values within values (parameter maps within parameter maps).
  static constexpr int kMaxValueNesting = 200;

  explicit input_checker(std::streambuf& source);

  // Boost numbers a class the first time it is registered, loaded by value
  // or named in a pointer record; the mirror does the same.
  void register_class(const basic_iserializer& bis) { class_id(bis); }

  // Around Boost's load_object and load_pointer. The object path runs for
  // every object of a file, so its common case stays inline.
  void begin_object(void* address, const basic_iserializer& bis) {
    // A pointer's body checks the depth itself, once its object is known to
    // be constructed (so that a failure there deletes it).
    if (!frames_.empty() && frames_.back().pointer >= 0 && begin_pointer_body(address, bis)) return;
    if (frames_.size() >= kMaxObjectNesting) nested_too_deep();
    frames_.push_back({class_id(bis), -1, address, field_});
  }
  void end_object() noexcept { frames_.pop_back(); }
  void begin_pointer(const basic_pointer_iserializer* static_type, pointer_finder finder);
  void end_pointer() noexcept;
  // The pointer load failed: deletes the object it created, if any.
  // `block` is the memory Boost allocated for a new object (nullptr when it
  // did not): Boost lets go of it before it constructs the object there, so
  // when the construction data fails to load, it is freed here.
  void fail_pointer(void* block) noexcept;

  // Boost checks a loaded pointer's class against the pointer's type after
  // its loader has returned; when that fails, the object just created is
  // nobody's yet.
  struct pointer_mark {
    std::size_t depth = 0;
    std::uint64_t completed = 0;
  };
  pointer_mark mark() const { return {frames_.size(), completed_}; }
  // After a failure behind `m`: when a pointer load at that level had
  // completed, deletes what it created, sets `loaded_class` to its class and
  // returns true.
  bool abandon_completed_pointer(const pointer_mark& m, std::string& loaded_class) noexcept;

  // Around Boost's load of a shared pointer. It reads the object through a
  // raw pointer and gives it an owner only at its end (the old form reads a
  // reference count after it): when it fails in between, the object that
  // its first pointer load created is nobody's. fail_shared deletes it,
  // unless a shared owner holds it: `taken` (the shared pointer itself got
  // it), a shared load that completed after it (Boost's helper keeps it
  // until the archive ends), or a reference while it loaded.
  // end_shared: false (with what was wrong) when an old-form count referred
  // to another object than the one the pointer read: a new object that
  // nothing would own, deleted here; the caller drops the pointer.
  void begin_shared();
  bool end_shared(std::string& what) noexcept;
  void fail_shared(bool taken) noexcept;

  // The identifiers of the file, checked before Boost sees them.
  void check_class_id(int cid);
  void check_class_name(const char* key);
  void check_object_id(unsigned int oid);
  // A collection of `count` items must fit in what is left of the input
  // (every item takes at least one byte or character).
  void check_count(std::uint64_t count);

  void enter_value();
  void leave_value() noexcept { --value_depth_; }

  // Numbers that are not finite: the rule in force, and what a message
  // names when one is refused. The archive names each item it reads
  // (make_nvp's name, the latest only: every object remembers the one it
  // was read as), and a parameter map's entry its key while its value is
  // read (the innermost object then is the entry).
  non_finite_numbers& non_finite_rule() noexcept { return non_finite_; }
  void name_item(const char* name) noexcept { field_ = name; }
  void name_entry(const char* key) noexcept {
    if (!frames_.empty()) frames_.back().key = key;
  }
  // "\"key\"", "\"field\" of a record" or "a number": what the refused
  // number stands in.
  std::string non_finite_place() const;

  // Boost reads a weak pointer as a shared one; the archive says which kind
  // the next pointer load is for. An owning one becomes a link from the
  // innermost object loading through a pointer to the object it reaches.
  enum class link_kind : unsigned char { none, owning, weak };
  void expect_link(link_kind kind) noexcept { next_link_ = kind; }
  link_kind expected_link() const noexcept { return next_link_; }
  // After an owning pointer was read: true (with what was wrong) when it
  // would close a cycle of objects owning each other; its link was not
  // kept, and the caller drops the pointer. Clears the finding.
  bool take_ownership_cycle(std::string& what);
  void forget_ownership_cycle() noexcept {
    cycle_object_ = -1;
    next_link_ = link_kind::none;
  }

  // Objects stored by value that pointers may refer to meanwhile (see
  // by_value_reference_scope); returns the rule it replaces.
  using by_value_rule = const std::function<bool(const void*)>*;
  by_value_rule permit_by_value_references(by_value_rule rule) noexcept {
    const by_value_rule previous = by_value_rule_;
    by_value_rule_ = rule;
    return previous;
  }

 private:
  struct object_record {
    int cid;
    bool as_pointer;  // created by a pointer load (a pointer may own it)
    int pointer;      // the pointer load still loading it, else -1
    const void* address;  // where an object stored by value was loaded
    int first_owned = -1;  // its first link in owned_, -1 none
    int cleared_for = -1;  // an object it is known not to reach, -1 none
    bool shared = false;  // a completed shared pointer load reached it
  };
  // A shared pointer from one object to another (ids index objects_).
  struct owned_link {
    int target;
    int next;  // the owner's next link in owned_, -1 none
  };
  struct frame {
    int cid;      // the object's class; -1 a null pointer; -2 not read yet
    int pointer;  // index into pointers_ for a pointer load, else -1
    const void* address = nullptr;  // the object, once known
    const char* item = nullptr;     // the name it was read as
    const char* key = nullptr;      // a parameter map entry's key
  };
  struct pointer_frame {
    bool may_define_class = false;  // Boost reads a class name for a new id
    const boost::serialization::extended_type_info* expected = nullptr;  // the pointer's class
    bool awaits_class_name = false;
    pointer_finder finder = nullptr;
    int object = -1;  // record of the tracked object it created
    void* created = nullptr;
    const basic_iserializer* created_bis = nullptr;
    bool referenced = false;  // the file referred to it while it loaded
    int owner = -1;   // for an owning pointer: the object that holds it
    int target = -1;  // the object the pointer reaches, new or earlier
    // The pointer (index into pointers_) whose `referenced` this one set: a
    // reference that fails to load gives its object no owner after all.
    int marked = -1;
  };
  struct completed_pointer {
    std::size_t depth = 0;
    std::uint64_t sequence = 0;
    int cid = -1;
    int object = -1;
    int target = -1;
    void* created = nullptr;
    const basic_iserializer* created_bis = nullptr;
    bool referenced = false;
    int marked = -1;
  };
  // A shared pointer load: the frame depth of its pointer loads and the
  // first of them to complete.
  struct shared_load {
    std::size_t depth = 0;
    bool done = false;
    completed_pointer first;
    // A pointer read to construct an object that a pointer load after the
    // first one creates (the old form's count) and that reaches another
    // object than the first.
    bool stray = false;
    completed_pointer count_target;
  };

  // The id of a class, numbering it when it is new. Loads alternate between
  // a few classes; a small cache by address answers most of them.
  int class_id(const basic_iserializer& bis) {
    const cached_class& c = cache_[cache_slot(bis)];
    return c.bis == &bis ? c.cid : class_id_slow(bis);
  }
  static std::size_t cache_slot(const basic_iserializer& bis) {
    const auto a = reinterpret_cast<std::uintptr_t>(&bis);
    return ((a >> 3) ^ (a >> 8)) % kCacheSize;
  }
  int class_id_slow(const basic_iserializer& bis);
  bool known_class(const basic_iserializer& bis) const { return class_ids_.count(&bis) != 0; }
  bool begin_pointer_body(void* address, const basic_iserializer& bis);
  [[noreturn]] void nested_too_deep() const;
  std::string class_label(int cid) const;
  void destroy(void* address, const basic_iserializer* bis, int object) noexcept;
  int innermost_owner() const noexcept;
  void add_owned(int owner, int target) noexcept;
  bool reaches(int from, int to);
  bool shared_owned(int object) const noexcept { return object >= 0 && objects_[object].shared; }

  std::vector<const basic_iserializer*> classes_;
  std::unordered_map<const basic_iserializer*, int> class_ids_;
  struct cached_class {
    const basic_iserializer* bis = nullptr;
    int cid = -1;
  };
  static constexpr std::size_t kCacheSize = 64;
  cached_class cache_[kCacheSize];
  std::vector<object_record> objects_;
  std::vector<frame> frames_;
  std::vector<pointer_frame> pointers_;
  completed_pointer last_completed_;
  std::vector<shared_load> shared_loads_;
  std::uint64_t completed_ = 0;
  int value_depth_ = 0;
  const char* field_ = nullptr;  // the latest item's name
  non_finite_numbers non_finite_ = non_finite_numbers::refused;
  std::vector<owned_link> owned_;
  std::vector<int> walk_;
  link_kind next_link_ = link_kind::none;
  int cycle_object_ = -1;  // an object that would own itself, -1 none
  by_value_rule by_value_rule_ = nullptr;
  std::streambuf& source_;
  std::streamoff end_ = -1;  // where the input ends; -1 when it cannot tell
};

// The part of an input archive that stands between Boost's loader and the
// file; the same for both kinds. Archive is the final archive class, Impl
// the Boost implementation it builds on.
template <class Archive, class Impl>
class checked_iarchive : public Impl {
  friend class boost::archive::detail::interface_iarchive<Archive>;

 public:
  detail::input_checker& checker() { return checker_; }

  // Called by Boost's serializers through the final archive class.
  void register_basic_serializer(const basic_iserializer& bis) {
    checker_.register_class(bis);
    boost::archive::detail::basic_iarchive::register_basic_serializer(bis);
  }
  void load_object(void* t, const basic_iserializer& bis) {
    checker_.begin_object(t, bis);
    try {
      boost::archive::detail::basic_iarchive::load_object(t, bis);
    } catch (...) {
      checker_.end_object();
      throw;
    }
    checker_.end_object();
  }
  // An object read through a pointer is a record of its own: numbers that
  // are not finite are refused in it unless its own form allows them.
  const basic_pointer_iserializer* load_pointer(void*& t, const basic_pointer_iserializer* bpis_ptr,
                                                pointer_finder finder) {
    void* const before = t;
    non_finite_numbers& rule = checker_.non_finite_rule();
    const non_finite_numbers outer = rule;
    rule = non_finite_numbers::refused;
    checker_.begin_pointer(bpis_ptr, finder);
    try {
      const basic_pointer_iserializer* result =
          boost::archive::detail::basic_iarchive::load_pointer(t, bpis_ptr, finder);
      checker_.end_pointer();
      rule = outer;
      return result;
    } catch (...) {
      // Boost points t at the memory of a new object before it reads the
      // object's construction data, and at nothing else unless it succeeds.
      checker_.fail_pointer(t != before ? t : nullptr);
      t = before;
      rule = outer;
      throw;
    }
  }

  non_finite_numbers& non_finite_rule() noexcept { return checker_.non_finite_rule(); }

 protected:
  checked_iarchive(std::istream& is, unsigned int flags) : Impl(is, flags), checker_(*is.rdbuf()) {}

  using Impl::load_override;

  // A pointer. Boost checks the loaded class against U only after its
  // loader returned; an object of an unrelated class is deleted here.
  template <class U>
  void load_override(U*& t) {
    U* const before = t;
    const input_checker::pointer_mark mark = checker_.mark();
    try {
      Impl::load_override(t);
    } catch (...) {
      std::string loaded;
      if (!checker_.abandon_completed_pointer(mark, loaded)) throw;
      t = before;
      using eti_type = typename boost::serialization::type_info_implementation<U>::type;
      throw_corrupt_file("an object of class " + loaded + " where " +
                         type_label(boost::serialization::singleton<eti_type>::get_const_instance()) +
                         " is expected");
    }
  }
  // A shared pointer owns its object; a weak one, read by Boost as a shared
  // one, does not.
  template <class U>
  void load_override(boost::shared_ptr<U>& t) {
    checker_.expect_link(checker_.expected_link() == input_checker::link_kind::weak
                             ? input_checker::link_kind::none
                             : input_checker::link_kind::owning);
    U* const before = t.get();
    checker_.begin_shared();
    try {
      Impl::load_override(t);
    } catch (...) {
      checker_.forget_ownership_cycle();
      checker_.fail_shared(t.get() != before);
      throw;
    }
    std::string what;
    if (!checker_.end_shared(what)) {
      checker_.forget_ownership_cycle();
      t.reset();
      throw_corrupt_file(what);
    }
    if (checker_.take_ownership_cycle(what)) {
      t.reset();
      throw_corrupt_file(what);
    }
  }
  template <class U>
  void load_override(boost::weak_ptr<U>& t) {
    checker_.expect_link(input_checker::link_kind::weak);
    try {
      Impl::load_override(t);
    } catch (...) {
      checker_.expect_link(input_checker::link_kind::none);
      throw;
    }
  }
  void load_override(boost::archive::class_id_type& t) {
    Impl::load_override(t);
    checker_.check_class_id(t);
  }
  void load_override(boost::archive::class_name_type& t) {
    Impl::load_override(t);
    checker_.check_class_name(t);
  }
  void load_override(boost::archive::object_id_type& t) {
    Impl::load_override(t);
    checker_.check_object_id(t);
  }
  // A named item: its name is noted for messages (see input_checker).
  template <class T>
  void load_override(const boost::serialization::nvp<T>& t) {
    load_named(t);
  }
  template <class T>
  void load_override(boost::serialization::nvp<T>& t) {
    load_named(t);
  }

  input_checker checker_;

 private:
  template <class N>
  void load_named(N& t) {
    checker_.name_item(t.name());
    Impl::load_override(t);
  }
};

}  // namespace detail

// Counts one level of values nested in values while alive; throws
// corrupt_file_error past input_checker::kMaxValueNesting.
class value_nesting_scope {
 public:
  template <class IArchive>
  explicit value_nesting_scope(IArchive& ar) : checker_(ar.checker()) {
    checker_.enter_value();
  }
  value_nesting_scope(const value_nesting_scope&) = delete;
  value_nesting_scope& operator=(const value_nesting_scope&) = delete;
  ~value_nesting_scope() { checker_.leave_value(); }

 private:
  detail::input_checker& checker_;
};

// While alive, pointers read through the archive may refer to objects that
// were stored by value when `accepts(address)` says so. For loaders that
// copy what such a pointer reaches and never own it: any pointer that keeps
// the object (a shared pointer above all) must stay out of the scope.
class by_value_reference_scope {
 public:
  template <class IArchive>
  by_value_reference_scope(IArchive& ar, std::function<bool(const void*)> accepts)
      : checker_(ar.checker()), accepts_(std::move(accepts)), previous_(checker_.permit_by_value_references(&accepts_)) {}
  by_value_reference_scope(const by_value_reference_scope&) = delete;
  by_value_reference_scope& operator=(const by_value_reference_scope&) = delete;
  ~by_value_reference_scope() { checker_.permit_by_value_references(previous_); }

 private:
  detail::input_checker& checker_;
  std::function<bool(const void*)> accepts_;
  detail::input_checker::by_value_rule previous_;
};

namespace detail {

// Whether every value is finite; a plain loop over the exponent bits, which
// the compiler turns into vector code.
template <class F>
bool all_finite(const F* values, std::size_t count) noexcept {
  using bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
  constexpr bits exponent = sizeof(F) == 8 ? bits(0x7ff0000000000000ull) : bits(0x7f800000u);
  bits bad = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bits b;
    std::memcpy(&b, values + i, sizeof b);
    bad |= bits((b & exponent) == exponent);
  }
  return bad == 0;
}

// The rule on numbers that are not finite in force where an output archive
// writes (see non_finite_scope), for the count of refused writes.
class output_numbers {
 public:
  non_finite_numbers& non_finite_rule() noexcept { return rule_; }

 protected:
  template <class F>
  void note_number(F value) noexcept {
    if (!std::isfinite(value) && !non_finite_accepted(value, rule_)) [[unlikely]]
      note_refused_write();
  }
  // Arrays of numbers, checked as a block.
  template <class F>
  void note_numbers(const F* values, std::size_t count) noexcept {
    if (rule_ == non_finite_numbers::allowed) return;
    if (!all_finite(values, count))
      for (std::size_t i = 0; i < count; ++i) note_number(values[i]);
  }
  static void note_refused_write() noexcept;

  non_finite_numbers rule_ = non_finite_numbers::refused;
};

}  // namespace detail

// Called by a parameter map entry's form once its key is read: messages
// about the numbers of its value name the key. Nothing on output archives.
template <class Archive>
void name_entry(Archive& ar, const std::string& key) {
  if constexpr (Archive::is_loading::value) ar.checker().name_entry(key.c_str());
}

class text_oarchive : public boost::archive::text_oarchive_impl<text_oarchive>, public detail::output_numbers {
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

  // An object written through a pointer is a record of its own (see
  // checked_iarchive::load_pointer).
  void save_pointer(const void* t, const boost::archive::detail::basic_pointer_oserializer* bpos);
};

class text_iarchive
    : public detail::checked_iarchive<text_iarchive, boost::archive::text_iarchive_impl<text_iarchive>> {
  using base = detail::checked_iarchive<text_iarchive, boost::archive::text_iarchive_impl<text_iarchive>>;
  using impl = boost::archive::text_iarchive_impl<text_iarchive>;
  friend class boost::archive::detail::interface_iarchive<text_iarchive>;
  friend class boost::archive::basic_text_iarchive<text_iarchive>;
  friend class boost::archive::load_access;

 public:
  explicit text_iarchive(std::istream& is, unsigned int flags = 0);
  ~text_iarchive() override = default;

  // Numbers: one token, the whole of which must be the number.
  template <class T>
  void load(T& t) {
    if (!(is >> t)) throw_corrupt_file(is.eof() ? "the file ends early" : "a number is missing or malformed");
  }
  void load(bool& t);
  void load(char& t);
  void load(signed char& t);
  void load(unsigned char& t);
  void load(wchar_t& t);
  void load(float& t);
  void load(double& t);
  void load(boost::archive::version_type& t);
  void load(boost::serialization::item_version_type& t);
  void load(std::string& s);
  void load(std::wstring& ws);

  // The 1-based line of a stream offset, counted from the stream's start
  // (the stream is read again up to there and put back); 0 when the stream
  // cannot seek. current_line: where reading stands.
  std::size_t line_at(std::streamoff offset);
  std::size_t current_line();

 protected:
  using base::load_override;
  void load_override(boost::serialization::collection_size_type& t);

 private:
  void read_header();
  std::string read_token();
  std::size_t read_length();
  template <class F>
  void check_number(F value) {
    if (!std::isfinite(value) && !non_finite_accepted(value, non_finite_rule())) [[unlikely]]
      refuse_non_finite();
  }
  [[noreturn]] void refuse_non_finite();
};

class binary_oarchive
    : public boost::archive::binary_oarchive_impl<binary_oarchive, std::ostream::char_type,
                                                  std::ostream::traits_type>,
      public detail::output_numbers {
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
  void save(float t) {
    note_number(t);
    primitive::save(t);
  }
  void save(double t) {
    note_number(t);
    primitive::save(t);
  }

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
      if constexpr (std::is_floating_point_v<U>) note_numbers(a.address(), a.count());
      this->save_binary(a.address(), a.count() * sizeof(T));
    }
  }

  void save_pointer(const void* t, const boost::archive::detail::basic_pointer_oserializer* bpos);

 private:
  void write_header();
};

class binary_iarchive
    : public detail::checked_iarchive<
          binary_iarchive, boost::archive::binary_iarchive_impl<binary_iarchive, std::istream::char_type,
                                                                std::istream::traits_type>> {
  using impl = boost::archive::binary_iarchive_impl<binary_iarchive, std::istream::char_type,
                                                    std::istream::traits_type>;
  using base = detail::checked_iarchive<binary_iarchive, impl>;
  using primitive = boost::archive::basic_binary_iprimitive<binary_iarchive, std::istream::char_type,
                                                            std::istream::traits_type>;
  friend class boost::archive::detail::interface_iarchive<binary_iarchive>;
  friend class boost::archive::basic_binary_iarchive<binary_iarchive>;
  friend class boost::archive::load_access;
  friend primitive;

 public:
  explicit binary_iarchive(std::istream& is, unsigned int flags = 0);
  ~binary_iarchive() override = default;

  // Fixed-width values, copied byte for byte.
  template <class T>
  void load(T& t) {
    load_binary(&t, sizeof(T));
    if constexpr (std::is_floating_point_v<T>) check_numbers(&t, 1);
  }
  void load(bool& t);
  void load(long& t);
  void load(unsigned long& t);
  void load(wchar_t& t);
  void load(std::string& s);
  void load(std::wstring& ws);

  // Exactly `count` bytes, or corrupt_file_error ("the file ends early").
  void load_binary(void* address, std::size_t count) {
    if (static_cast<std::size_t>(this->m_sb.sgetn(static_cast<char*>(address),
                                                  static_cast<std::streamsize>(count))) != count) {
      ends_early();
    }
  }

  template <class T>
  void load_array(boost::serialization::array_wrapper<T>& a, unsigned int) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long> ||
                  std::is_same_v<U, wchar_t> || std::is_same_v<U, bool>) {
      for (std::size_t i = 0; i < a.count(); ++i) load(a.address()[i]);
    } else {
      load_binary(a.address(), a.count() * sizeof(T));
      if constexpr (std::is_floating_point_v<U>) check_numbers(a.address(), a.count());
    }
  }

 protected:
  using base::load_override;
  void load_override(boost::serialization::collection_size_type& t);
  void load_override(boost::archive::tracking_type& t);

 private:
  void read_header();
  [[noreturn]] static void ends_early();
  template <class F>
  void check_numbers(const F* values, std::size_t count) {
    if (!detail::all_finite(values, count)) [[unlikely]]
      for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]) && !non_finite_accepted(values[i], non_finite_rule())) refuse_non_finite();
  }
  [[noreturn]] void refuse_non_finite();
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
