/*
 * Answers class-id queries for results inputs: the derived kinds share one template that tries
 * their own id, then the base's; an unmatched id leaves the caller's variable untouched.
 */
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace ci::heat_conduction_2d {

namespace {

// A kind answers its own id and the common part's.
template <class Kind>
bool query_kind(Kind* self, const interface_id_t& id, void* result) {
  if (id == Kind::iid) {
    *static_cast<Kind**>(result) = self;
    return true;
  }
  // Converts to the base before storing, because the caller's variable behind the void pointer is
  // a base pointer.
  if (id == SectionElementResultsInput::iid) {
    *static_cast<SectionElementResultsInput**>(result) = self;
    return true;
  }
  return false;
}

}  // namespace

bool SectionElementResultsInput::query_interface(const interface_id_t& id, void* result) {
  if (id != iid) return false;
  *static_cast<SectionElementResultsInput**>(result) = this;
  return true;
}

// The static type of `this` selects Kind, and with it the id compared first.
bool SectionElementResultsInputGlaser13788::query_interface(const interface_id_t& id, void* result) {
  return query_kind(this, id, result);
}

bool SectionElementResultsInputGlaserSimulation::query_interface(const interface_id_t& id, void* result) {
  return query_kind(this, id, result);
}

bool SectionElementResultsInputSample::query_interface(const interface_id_t& id, void* result) {
  return query_kind(this, id, result);
}

}  // namespace ci::heat_conduction_2d
