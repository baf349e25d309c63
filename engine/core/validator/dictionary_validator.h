// A validator that keeps named groups of named validators ("labels",
// "boundaries", "algorithm_parameters"). It holds each validator twice: by
// name without owning it, and as one of its outputs, which owns it. It must
// itself be owned by a boost::shared_ptr (Add links from shared_from_this()).
//
// Archive form: class version 1; "validator" (the base part), then
// "dictionary" (group -> name -> validator, written as the shared pointers the
// entries refer to, so they reload as the same objects as the outputs).
#pragma once

#include <map>
#include <string>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/weak_ptr.hpp>

#include "engine/core/validator/algorithm_validator.h"

namespace ci {

class DictionaryAlgorithmValidator : public AlgorithmValidator {
 public:
  using Group = std::map<std::string, AlgorithmValidatorWeakPtr>;

  DictionaryAlgorithmValidator();
  explicit DictionaryAlgorithmValidator(const std::string& name);
  ~DictionaryAlgorithmValidator() override;

  bool Validate() override;
  bool IsCancellable() override { return false; }
  void Cancel() override {}
  int GetOwnStepCount() override { return 0; }

  // Stores `validator` under group/name (replacing an earlier entry, which
  // stays linked) and makes it an output of the dictionary.
  void Add(AlgorithmValidatorPtr validator, const std::string& group, const std::string& name);
  AlgorithmValidatorWeakPtr Get(const std::string& group, const std::string& name) const;
  // The group's entries, or an empty group when there is none.
  const Group& GetGroup(const std::string& group) const;
  // Unlinks the entry's validator and erases the entry; the group stays.
  void Remove(const std::string& group, const std::string& name);
  // Removes the first entry, in name order, that refers to `validator`.
  void RemoveValidator(const std::string& group, AlgorithmValidatorPtr validator);

  const std::map<std::string, Group>& GetDictionary() const { return dictionary; }

 protected:
  std::map<std::string, Group> dictionary;
  Group emptyGroup;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator", boost::serialization::base_object<AlgorithmValidator>(*this));
    ar& boost::serialization::make_nvp("dictionary", dictionary);
  }
};

}  // namespace ci

BOOST_CLASS_VERSION(ci::DictionaryAlgorithmValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::DictionaryAlgorithmValidator, "ci_dictionary_algorithm_validator")
