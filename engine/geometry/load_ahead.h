// A hint to the processor that the memory at p will be read soon, so that
// loops over objects scattered in memory can start the loads of later steps
// while working on the current one. Changes nothing that a program can see.
#pragma once

namespace ci::geometry {

inline void load_ahead(const void* p) {
  __builtin_prefetch(p);
  // The compiler counts a bare prefetch as free of effects: a helper made of
  // prefetches only would be taken for one without effects and its calls
  // dropped. The empty statement keeps them.
  asm volatile("" : : "r"(p));
}

}  // namespace ci::geometry
