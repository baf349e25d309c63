/*
 * Runs a project load as one validation step, turning exceptions into a false result with a stored
 * message.
 */
#include "app/project/load_project_validator.h"

#include <exception>
#include <utility>

#include "app/project/project_data.h"
#include "app/project/project_file.h"

namespace Ombrelquasite {

LoadProjectValidator::LoadProjectValidator(std::wstring path, boost::shared_ptr<ProjectData> project)
    : ci::AlgorithmValidator("LoadProject"), path(std::move(path)), project(std::move(project)) {}

LoadProjectValidator::~LoadProjectValidator() = default;

bool LoadProjectValidator::Validate() {
  // An input that fails stops the run before the file is touched; inputs that have expired are
  // skipped.
  for (const auto& input : inValidators)
    if (auto in = input.lock(); in && !in->Validate()) return false;
  error.clear();
  int type = kProjectForeign;
  try {
    GetProjectFileType(path, type);
    project->Load(path, type, 0);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  } catch (...) {
    error = "Can't open file";
    return false;
  }
  // Reached only when neither classifying nor loading threw.
  return ci::AlgorithmValidator::Validate();
}

}  // namespace Ombrelquasite
