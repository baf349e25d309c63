// A node of the lazily re-evaluated processing graph. Every processing stage,
// parameter set and label is a validator: it knows its inputs (not owned) and
// its outputs (owned), and a `valid` flag that says whether its result is up
// to date. Changing a validator only marks it; the work happens on the next
// Validate(), which also marks the direct outputs as out of date.
//
// Validators are created with `new` and owned by boost::shared_ptr. One
// thread uses a graph at a time; Cancel() is the one call that comes from
// another thread, so cancellable kinds keep their stop flag in a
// std::atomic<bool> that their computation polls.
//
// Archive form: class version 1, items name, valid, inValidators (weak,
// written as the shared pointers they refer to, an expired one as null),
// outValidators, inBindMap, outBindMap.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/weak_ptr.hpp>
#include <stdexcept>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace ci {

class AlgorithmValidator;
using AlgorithmValidatorPtr = boost::shared_ptr<AlgorithmValidator>;
using AlgorithmValidatorWeakPtr = boost::weak_ptr<AlgorithmValidator>;
using ProgressFunction = boost::function<void(int, const std::wstring&)>;

bool connect_validators(AlgorithmValidatorPtr from, AlgorithmValidatorPtr to);
void connect_validators(AlgorithmValidatorPtr from, AlgorithmValidatorPtr to,
                        const std::string& inName, const std::string& outName);
void disconnect_validators(AlgorithmValidatorPtr from, AlgorithmValidatorPtr to);
bool are_validators_connected(AlgorithmValidatorPtr a, AlgorithmValidatorPtr b);

class AlgorithmValidator : public boost::enable_shared_from_this<AlgorithmValidator> {
 public:
  // Thrown by value from Validate() of kinds whose links are not what they
  // require (wrong number of inputs or outputs, or an input of the wrong kind).
  enum Error { ErrorInvalidLinks = 1 };

  AlgorithmValidator();
  explicit AlgorithmValidator(const std::string& name);
  // Links are never copied: a copy starts unlinked and marked changed.
  AlgorithmValidator(const AlgorithmValidator& other);
  AlgorithmValidator& operator=(const AlgorithmValidator& other);
  virtual ~AlgorithmValidator();

  virtual void Reset();
  virtual bool Validate();
  virtual bool IsCancellable();
  virtual void Cancel();
  virtual int GetOwnStepCount() = 0;

  void Invalidate();
  bool IsValid() const { return valid; }
  bool IsChanged() const { return changed; }
  const std::string& GetName() const { return name; }

  // Steps of this validator and everything upstream; an input reachable
  // along two paths is counted once per path.
  int GetStepCount();
  // Hands `f` to every upstream validator (inputs first), then keeps it.
  void SetFunctionRecursive(ProgressFunction f);
  // Sets the changed flag here, then on every downstream validator, depth first.
  void SetChangedRecursive(bool value);

  // One step of a walk through the graph: on success `node` becomes the
  // neighbour reached and the answer is true; otherwise `node` is left as it
  // was. Indices count from 0; an index past its list (or a name that finds
  // no validator) fails the step. No type is checked: callers cast.
  static bool GetTypedOutputAt(AlgorithmValidatorPtr& node, std::size_t i);
  static bool GetTypedOutput(AlgorithmValidatorPtr& node, const std::string& name);
  static bool GetTypedInput(AlgorithmValidatorPtr& node, const std::string& name);
  // Output b of the node's input a; input b of the node's output a.
  static bool GetTypedInputOutput(AlgorithmValidatorPtr& node, std::size_t a, std::size_t b);
  static bool GetTypedOutputInput(AlgorithmValidatorPtr& node, std::size_t a, std::size_t b);

  void AddCallback(boost::function<void()> f);
  void SetCallback(boost::function<void()> f);

  AlgorithmValidatorWeakPtr GetInput(const std::string& name);
  AlgorithmValidatorPtr GetOutput(const std::string& name);
  int GetInputCount() const { return static_cast<int>(inValidators.size()); }
  std::vector<AlgorithmValidatorPtr>& GetOutValidators() { return outValidators; }
  const std::vector<AlgorithmValidatorWeakPtr>& GetInValidators() const { return inValidators; }
  const std::map<std::string, int>& GetInBindMap() const { return inBindMap; }
  const std::map<std::string, int>& GetOutBindMap() const { return outBindMap; }

 protected:
  // Calls the progress function of the run in progress, if there is one.
  void ReportProgress(int steps, const std::wstring& message);

  std::string name;
  bool valid = true;
  bool changed = false;
  std::vector<AlgorithmValidatorWeakPtr> inValidators;
  std::vector<AlgorithmValidatorPtr> outValidators;
  std::map<std::string, int> inBindMap;
  std::map<std::string, int> outBindMap;
  std::vector<boost::function<void()>> callbacks;
  ProgressFunction progressFunction;

 private:
  friend bool connect_validators(AlgorithmValidatorPtr, AlgorithmValidatorPtr);
  friend void connect_validators(AlgorithmValidatorPtr, AlgorithmValidatorPtr, const std::string&,
                                 const std::string&);
  friend void disconnect_validators(AlgorithmValidatorPtr, AlgorithmValidatorPtr);

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("name", name);
    ar& boost::serialization::make_nvp("valid", valid);
    ar& boost::serialization::make_nvp("inValidators", inValidators);
    ar& boost::serialization::make_nvp("outValidators", outValidators);
    ar& boost::serialization::make_nvp("inBindMap", inBindMap);
    ar& boost::serialization::make_nvp("outBindMap", outBindMap);
    changed = false;
  }
};

}  // namespace ci

BOOST_SERIALIZATION_ASSUME_ABSTRACT(ci::AlgorithmValidator)
BOOST_CLASS_VERSION(ci::AlgorithmValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::AlgorithmValidator, "ci_algorithm_validator")
