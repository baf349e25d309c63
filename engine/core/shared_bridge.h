// A std::shared_ptr onto an object that a boost::shared_ptr owns: the
// project's graphs live in boost pointers (its archives need them), the
// editors and the canvas take std pointers. The new pointer keeps the
// object alive through a copy of the boost pointer.
#pragma once

#include <memory>

#include <boost/shared_ptr.hpp>

namespace ci {

template <class T>
std::shared_ptr<T> std_shared(boost::shared_ptr<T> p) {
  T* raw = p.get();
  if (!raw) return nullptr;
  return std::shared_ptr<T>(raw, [keep = std::move(p)](T*) mutable { keep.reset(); });
}

}  // namespace ci
