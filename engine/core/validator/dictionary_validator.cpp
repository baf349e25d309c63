#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/core/validator/dictionary_validator.h"

#include <boost/serialization/shared_ptr_132.hpp>

BOOST_CLASS_EXPORT_IMPLEMENT(ci::DictionaryAlgorithmValidator)

namespace ci {

namespace {
// Names Boost's old counted-pointer record of this class, so that archives
// holding its shared pointers in that older form can be read.
using dictionary_validator_twin =
    boost_132::detail::sp_counted_base_impl<DictionaryAlgorithmValidator*,
                                            boost::checked_deleter<DictionaryAlgorithmValidator>>;
}  // namespace

DictionaryAlgorithmValidator::DictionaryAlgorithmValidator() = default;

DictionaryAlgorithmValidator::DictionaryAlgorithmValidator(const std::string& name_)
    : AlgorithmValidator(name_) {}

DictionaryAlgorithmValidator::~DictionaryAlgorithmValidator() = default;

bool DictionaryAlgorithmValidator::Validate() {
  if (!valid) {
    const auto toRun = callbacks;
    for (const auto& callback : toRun) callback();  // empty: boost::bad_function_call
  }
  valid = true;
  return true;
}

void DictionaryAlgorithmValidator::Add(AlgorithmValidatorPtr validator, const std::string& group,
                                       const std::string& name_) {
  AlgorithmValidatorPtr self = shared_from_this();  // not owned: boost::bad_weak_ptr
  dictionary[group][name_] = validator;
  connect_validators(self, validator);
}

AlgorithmValidatorWeakPtr DictionaryAlgorithmValidator::Get(const std::string& group,
                                                           const std::string& name_) const {
  const auto g = dictionary.find(group);
  if (g == dictionary.end()) return {};
  const auto e = g->second.find(name_);
  if (e == g->second.end()) return {};
  return e->second;
}

const DictionaryAlgorithmValidator::Group& DictionaryAlgorithmValidator::GetGroup(
    const std::string& group) const {
  const auto g = dictionary.find(group);
  return g == dictionary.end() ? emptyGroup : g->second;
}

void DictionaryAlgorithmValidator::Remove(const std::string& group, const std::string& name_) {
  const auto g = dictionary.find(group);
  if (g == dictionary.end()) return;
  const auto e = g->second.find(name_);
  if (e == g->second.end()) return;
  AlgorithmValidatorPtr self = shared_from_this();  // not owned: boost::bad_weak_ptr
  // An entry whose validator is gone has nothing left to unlink; it is
  // erased all the same instead of staying forever.
  if (AlgorithmValidatorPtr validator = e->second.lock()) disconnect_validators(self, validator);
  g->second.erase(e);
}

void DictionaryAlgorithmValidator::RemoveValidator(const std::string& group, AlgorithmValidatorPtr validator) {
  const auto g = dictionary.find(group);
  if (g == dictionary.end() || !validator) return;
  for (const auto& [entryName, entry] : g->second) {
    if (entry.lock() == validator) {  // expired entries never match
      const std::string found = entryName;
      Remove(group, found);
      return;
    }
  }
}

}  // namespace ci

BOOST_CLASS_EXPORT_GUID(ci::dictionary_validator_twin, "__shared_ptr_ci_dictionary_algorithm_validator")
