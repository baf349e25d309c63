// Opening a project file as a validator ("LoadProject"), so the main window
// can run it directly or on the task runner's worker thread: classifies the
// file and loads it into the given project. Holds the project (shared) and
// the path; not cancellable.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/core/validator/algorithm_validator.h"

namespace Ombrelquasite {

class ProjectData;

class LoadProjectValidator : public ci::AlgorithmValidator {
 public:
  LoadProjectValidator(std::wstring path, boost::shared_ptr<ProjectData> project);
  ~LoadProjectValidator() override;

  // False when an input fails or the file cannot be classified or read
  // (the reason in GetError); true otherwise, also for a foreign extension.
  bool Validate() override;
  int GetOwnStepCount() override { return 1; }

  // The text of the last failure; empty after a good load.
  const std::string& GetError() const { return error; }

 private:
  std::wstring path;
  boost::shared_ptr<ProjectData> project;
  std::string error;
};

}  // namespace Ombrelquasite
