/*
 * Keeps a graph of processing stages and recomputes them lazily. Linking, unlinking or
 * Invalidate() clears a stage's valid flag; its next Validate() runs the callbacks and clears the
 * flag of its direct outputs, so a change moves down one level per call. Each link is stored
 * twice, as an owning pointer in the source's outputs and a weak one in the target's inputs, and
 * bind names map to positions in these lists, so lists and maps must change together. Step counts
 * and progress functions go upstream, the changed flag goes downstream, and is_up_to_date searches
 * upstream for changes not yet passed down.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/core/validator/algorithm_validator.h"
#include "engine/core/validator/up_to_date.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <boost/serialization/shared_ptr_132.hpp>

// The header only declares the export key; this line registers the class with the archive types
// included above, so it belongs in one source file.
BOOST_CLASS_EXPORT_IMPLEMENT(ci::AlgorithmValidator)

namespace ci {

namespace {

// Names Boost's old counted-pointer record of this class, so that archives
// holding its shared pointers in that older form can be read.
using algorithm_validator_twin =
    boost_132::detail::sp_counted_base_impl<AlgorithmValidator*, boost::checked_deleter<AlgorithmValidator>>;

// Removes position `i` of a link list and keeps the bind map pointing at the
// same links: the name of the removed link goes, later positions move down.
template <class List>
void erase_link(List& list, std::map<std::string, int>& bindMap, std::size_t i) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  const int pos = static_cast<int>(i);
  for (auto it = bindMap.begin(); it != bindMap.end(); ++it) {
    if (it->second == pos) {
      // A position carries at most one name, so the search can end here; going on would use an
      // iterator that the erase has invalidated.
      bindMap.erase(it);
      break;
    }
  }
  // Removing position 1 from {a:0, b:1, c:2} leaves {a:0, c:1}.
  for (auto& [key, value] : bindMap) {
    if (value > pos) --value;
  }
}

}  // namespace

AlgorithmValidator::AlgorithmValidator() = default;

AlgorithmValidator::AlgorithmValidator(const std::string& name_) : name(name_) {}

// The valid flag is copied too, so a copy of a valid validator runs none of the copied callbacks
// until it is invalidated.
AlgorithmValidator::AlgorithmValidator(const AlgorithmValidator& other)
    : boost::enable_shared_from_this<AlgorithmValidator>(),
      name(other.name),
      valid(other.valid),
      changed(true),
      callbacks(other.callbacks),
      progressFunction(other.progressFunction) {}

AlgorithmValidator& AlgorithmValidator::operator=(const AlgorithmValidator& other) {
  // Without this return, self-assignment would go on to clear the validator's own links.
  if (this == &other) return *this;
  name = other.name;
  valid = other.valid;
  callbacks = other.callbacks;
  progressFunction = other.progressFunction;
  changed = true;
  inValidators.clear();
  outValidators.clear();
  inBindMap.clear();
  outBindMap.clear();
  return *this;
}

AlgorithmValidator::~AlgorithmValidator() = default;

void AlgorithmValidator::Reset() {
  valid = true;
  changed = false;
}

void AlgorithmValidator::Invalidate() {
  valid = false;
  changed = true;
}

bool AlgorithmValidator::Validate() {
  if (!valid) {
    // A callback may register or drop callbacks; walk the list as it was.
    const std::vector<boost::function<void()>> toRun = callbacks;
    // The valid flag is still false here, so a callback that throws leaves this validator out of
    // date and its outputs unmarked, and the next call starts again from the first callback.
    for (const auto& callback : toRun) callback();  // empty: boost::bad_function_call
    for (const auto& out : outValidators) {
      if (!out) continue;
      out->valid = false;
      out->changed = true;
    }
  }
  valid = true;
  return true;
}

bool AlgorithmValidator::IsCancellable() { return false; }

void AlgorithmValidator::Cancel() {}

// Recursion keeps no record of visited validators, so the links must not form a cycle.
int AlgorithmValidator::GetStepCount() {
  int steps = 0;
  for (const auto& input : inValidators) {
    steps += AlgorithmValidatorPtr(input)->GetStepCount();  // expired: boost::bad_weak_ptr
  }
  return steps + GetOwnStepCount();
}

void AlgorithmValidator::SetFunctionRecursive(ProgressFunction f) {
  for (const auto& input : inValidators) {
    AlgorithmValidatorPtr(input)->SetFunctionRecursive(f);  // expired: boost::bad_weak_ptr
  }
  progressFunction = f;
}

void AlgorithmValidator::SetChangedRecursive(bool value) {
  changed = value;
  for (const auto& out : outValidators) {
    if (out) out->SetChangedRecursive(value);
  }
}

bool AlgorithmValidator::GetTypedOutputAt(AlgorithmValidatorPtr& node, std::size_t i) {
  if (!node || i >= node->outValidators.size() || !node->outValidators[i]) return false;
  node = node->outValidators[i];
  return true;
}

bool AlgorithmValidator::GetTypedOutput(AlgorithmValidatorPtr& node, const std::string& key) {
  if (!node) return false;
  AlgorithmValidatorPtr found = node->GetOutput(key);
  if (!found) return false;
  node = found;
  return true;
}

bool AlgorithmValidator::GetTypedInput(AlgorithmValidatorPtr& node, const std::string& key) {
  if (!node) return false;
  // An expired input found by its bind name locks to null and fails the step, whereas the search
  // by validator name throws when it meets one.
  AlgorithmValidatorPtr found = node->GetInput(key).lock();
  if (!found) return false;
  node = found;
  return true;
}

bool AlgorithmValidator::GetTypedInputOutput(AlgorithmValidatorPtr& node, std::size_t a, std::size_t b) {
  if (!node || a >= node->inValidators.size()) return false;
  AlgorithmValidatorPtr input = node->inValidators[a].lock();
  // The walk moves a local pointer, so a failure in this second step leaves the caller's node
  // alone; an expired input is null here and fails as well.
  if (!GetTypedOutputAt(input, b)) return false;
  node = input;
  return true;
}

bool AlgorithmValidator::GetTypedOutputInput(AlgorithmValidatorPtr& node, std::size_t a, std::size_t b) {
  if (!node || a >= node->outValidators.size()) return false;
  AlgorithmValidatorPtr output = node->outValidators[a];
  if (!output || b >= output->inValidators.size()) return false;
  AlgorithmValidatorPtr input = output->inValidators[b].lock();
  if (!input) return false;
  node = input;
  return true;
}

void AlgorithmValidator::ReportProgress(int steps, const std::wstring& message) {
  if (progressFunction) progressFunction(steps, message);
}

void AlgorithmValidator::AddCallback(boost::function<void()> f) { callbacks.push_back(f); }

void AlgorithmValidator::SetCallback(boost::function<void()> f) {
  callbacks.clear();
  callbacks.push_back(f);
}

AlgorithmValidatorWeakPtr AlgorithmValidator::GetInput(const std::string& key) {
  // Bind names win over validator names; without a bind name the first input in link order whose
  // own name matches is taken.
  if (auto it = inBindMap.find(key); it != inBindMap.end()) {
    return inValidators.at(static_cast<std::size_t>(it->second));
  }
  for (const auto& input : inValidators) {
    AlgorithmValidatorPtr locked(input);  // expired: boost::bad_weak_ptr
    if (locked->name == key) return input;
  }
  return {};
}

AlgorithmValidatorPtr AlgorithmValidator::GetOutput(const std::string& key) {
  if (outValidators.empty()) return {};
  if (auto it = outBindMap.find(key); it != outBindMap.end()) {
    return outValidators.at(static_cast<std::size_t>(it->second));
  }
  for (const auto& output : outValidators) {
    if (output && output->name == key) return output;
  }
  return {};
}

bool connect_validators(AlgorithmValidatorPtr from, AlgorithmValidatorPtr to) {
  auto& outs = from->outValidators;
  // Looking at the output side is enough to detect an existing link, because linking and unlinking
  // treat both lists together.
  if (std::find(outs.begin(), outs.end(), to) != outs.end()) return false;
  outs.push_back(to);
  to->inValidators.push_back(from);
  from->Invalidate();
  to->Invalidate();
  return true;
}

void connect_validators(AlgorithmValidatorPtr from, AlgorithmValidatorPtr to,
                        const std::string& inName, const std::string& outName) {
  // An existing link keeps its old names. For a new one the position is the list size less one, so
  // a second output gets 1.
  if (!connect_validators(from, to)) return;
  from->outBindMap[outName] = static_cast<int>(from->outValidators.size()) - 1;
  to->inBindMap[inName] = static_cast<int>(to->inValidators.size()) - 1;
}

// The pointers are taken by value, which keeps `to` alive even when the output entry erased below
// was its last other owner.
void disconnect_validators(AlgorithmValidatorPtr from, AlgorithmValidatorPtr to) {
  auto& outs = from->outValidators;
  if (auto it = std::find(outs.begin(), outs.end(), to); it != outs.end()) {
    erase_link(outs, from->outBindMap, static_cast<std::size_t>(it - outs.begin()));
    from->Invalidate();
  }
  // Expired inputs are skipped rather than dereferenced: throwing here would
  // leave the link removed on the output side only.
  auto& ins = to->inValidators;
  for (std::size_t j = 0; j < ins.size(); ++j) {
    if (ins[j].lock() == from) {
      erase_link(ins, to->inBindMap, j);
      to->Invalidate();
      break;
    }
  }
}

bool are_validators_connected(AlgorithmValidatorPtr a, AlgorithmValidatorPtr b) {
  const auto& aOuts = a->GetOutValidators();
  const auto& bOuts = b->GetOutValidators();
  return std::find(aOuts.begin(), aOuts.end(), b) != aOuts.end() ||
         std::find(bOuts.begin(), bOuts.end(), a) != bOuts.end();
}

bool is_up_to_date(const AlgorithmValidatorPtr& v) {
  // Iterative: a project's chain is deep, and an input reached along two
  // paths is looked at once.
  std::vector<const AlgorithmValidator*> todo{v.get()};
  std::set<const AlgorithmValidator*> seen;
  while (!todo.empty()) {
    const AlgorithmValidator* node = todo.back();
    todo.pop_back();
    // Skips a null start, expired inputs, and validators already looked at.
    if (!node || !seen.insert(node).second) continue;
    if (!node->IsValid()) return false;
    for (const auto& input : node->GetInValidators()) todo.push_back(input.lock().get());
  }
  return true;
}

}  // namespace ci

BOOST_CLASS_EXPORT_GUID(ci::algorithm_validator_twin, "__shared_ptr_ci_algorithm_validator")
