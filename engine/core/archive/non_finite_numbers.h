// Where a stored form may hold numbers that are not finite (NaN,
// infinities). The archives of portable_archives.h refuse them on reading
// unless a non_finite_scope allows them; the few forms that legitimately
// hold them (results a run could not give, an unattainable requirement)
// put the same scope around the same items in their save and their load.
// Light on purpose: forms declared in widely included headers use it
// without the archives' own headers.
#pragma once

#include <cmath>

namespace ci::archive {

// The rule of a scope holds for everything read or written within it,
// objects within objects included, until an inner scope says otherwise;
// an object stored through a pointer starts again from `refused`.
enum class non_finite_numbers : unsigned char {
  refused,             // the default
  infinities_allowed,  // NaN refused
  allowed,
};

inline bool non_finite_accepted(double value, non_finite_numbers rule) {
  return std::isnan(value) ? rule == non_finite_numbers::allowed : rule != non_finite_numbers::refused;
}

// While alive, numbers that are not finite are read and written under
// `rule` by the archive (one of the four portable archives; Boost's own,
// which the program never reads or writes, know no rule).
class non_finite_scope {
 public:
  template <class Archive>
  non_finite_scope(Archive& ar, non_finite_numbers rule) {
    if constexpr (requires { ar.non_finite_rule(); }) {
      rule_ = &ar.non_finite_rule();
      previous_ = *rule_;
      *rule_ = rule;
    }
  }
  non_finite_scope(const non_finite_scope&) = delete;
  non_finite_scope& operator=(const non_finite_scope&) = delete;
  ~non_finite_scope() {
    if (rule_) *rule_ = previous_;
  }

 private:
  non_finite_numbers* rule_ = nullptr;
  non_finite_numbers previous_ = non_finite_numbers::refused;
};

}  // namespace ci::archive
