// Small helpers of the tree library tests: boundary values, a compact text
// form of a tree ("Name[child child]", "!" after a read-only node's name)
// and a scratch folder removed after each test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/text_codec.h"
#include "widgets/library/library_boundary.h"

namespace VexalmorinthapelWidgets::testing {

// Both values are stored as float, and the file tests check that type again after a round trip, so
// a double here would fail them.
inline LibraryBoundary boundary(const std::wstring& name, float airTemperature = 20.0f, float resistance = 0.13f) {
  LibraryBoundary b;
  b.SetName(name);
  ci::set_parameter<float>("air_temperature", b.parameterMap, airTemperature);
  ci::set_parameter<float>("surface_resistance", b.parameterMap, resistance);
  return b;
}

// Recurses depth first, with one space between siblings. An item gives "Roof" while an empty
// subtree gives "Walls[]", so expected strings also check the kind of each node.
template <class NodePtr>
std::string render(const NodePtr& node) {
  if (!node) return "<null>";
  std::string s = ci::wide_to_utf8(TreeLibraryTraits<LibraryBoundary>::Name(node->value));
  if (node->ReadOnly) s += "!";
  if (!node->subtree) return s;
  s += "[";
  for (std::size_t i = 0; i < node->children.size(); ++i) s += (i ? " " : "") + render(node->children[i]);
  return s + "]";
}

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep tests that run at the same time in separate
    // processes out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("ombrel_library_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    // A run that ended before TearDown may have left files under the same name; a folder that does
    // not exist is no error here.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::wstring Path(const std::string& name) const { return ci::utf8_to_wide((dir_ / name).string()); }
  // Binary mode keeps every byte as stored, line ends included. A file that cannot be opened reads
  // as "".
  static std::string Read(const std::wstring& path) {
    std::ifstream in(ci::wide_to_utf8(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::wstring& path, const std::string& bytes) {
    const std::filesystem::path p(ci::wide_to_utf8(path));
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the test reads the file.
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
};

}  // namespace VexalmorinthapelWidgets::testing
