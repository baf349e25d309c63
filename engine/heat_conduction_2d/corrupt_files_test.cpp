// Guards every archive loader of the engine against damaged files: files
// written by the program's own save code and then changed in one field, and
// every truncation of a valid file of each kind, must end in a clear error
// ("Corrupt file: ...") that leaves the target as it was, never in a crash,
// a hang, a huge allocation or a leak (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/heat_conduction_2d/testing/stored_files.h"
#include "engine/heat_conduction_2d/testing/stored_samples.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

std::string read_fixture(const std::string& name) {
  return read_stored_file(std::string(OMBREL_TEST_DATA) + "/testdata/corrupt-archives/" + name);
}

// The what() of the exception `load` throws, "<loaded>" when it throws none.
std::string error_of(const std::function<void()>& load) {
  try {
    load();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<loaded>";
}

// Loads into targets that already hold something, and checks they still do.
struct Targets {
  graph_list graphs{boost::make_shared<lines_graph_t>(P(4, 4), false, false)};
  ci::ParameterMap map{{"kept", 1}};
  material_list materials{Material()};
  ci::AlgorithmValidatorPtr validator = boost::make_shared<ci::DictionaryAlgorithmValidator>("kept");
  std::unique_ptr<BoundarySolver> solver = std::make_unique<BoundarySolver>();

  Targets() { solver->t_grouping_variant = "kept"; }

  std::string load(const std::string& kind, const std::string& bytes) {
    if (kind == "graph") return error_of([&] { load_archive(bytes, graphs); });
    if (kind == "pmap") return error_of([&] { load_archive(bytes, map); });
    if (kind == "material") return error_of([&] { load_archive(bytes, materials); });
    if (kind == "validator") return error_of([&] { load_archive(bytes, validator); });
    if (kind == "solver") return error_of([&] { solver = load_boundary_solver(bytes); });
    ADD_FAILURE() << kind;
    return {};
  }

  void expect_unchanged() const {
    EXPECT_EQ(graphs.size(), 1u);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count("kept"), 1u);
    EXPECT_EQ(materials.size(), 1u);
    ASSERT_TRUE(validator);
    EXPECT_EQ(validator->GetName(), "kept");
    ASSERT_TRUE(solver);
    EXPECT_EQ(solver->t_grouping_variant, "kept");
  }
};

// The damaged files of the fixture folder, each with what its error names.
TEST(CorruptFiles, DamagedFilesEndInAClearErrorAndLeaveTheTargetAlone) {
  const struct {
    const char* file;
    const char* kind;
    const char* says;
  } cases[] = {
      {"graph_bin-bool-0x20.bin", "graph", "a bool byte of value 0x20"},
      {"graph_txt-classid-out-of-range.txt", "graph", "class id 5 is not defined"},
      {"graph_txt-classid-parametermap-ptr.txt", "graph", "class id 100 is not defined"},
      {"graph_txt-containedpoints-count-2147483647.txt", "graph", "a collection of 2147483647 items"},
      {"graph_txt-library-version-0.txt", "graph", "archive library version 0"},
      {"graph_txt-vector-count-4294967295.txt", "graph", "a collection of 4294967295 items"},
      {"pmap_bin-truncated-after-signature.bin", "pmap", "the file ends early"},
      {"pmap_txt-nesting-50000.txt.gz", "pmap", "nested more than 200 levels deep"},
      {"solver_bin-nan-bytes-as-count.bin", "solver", "items where only"},
      {"validator_txt-heap-use-after-free.txt", "validator", "class id -18 is not defined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Targets targets;
    const std::string error = targets.load(c.kind, read_fixture(c.file));
    EXPECT_EQ(error.rfind("Corrupt file: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    targets.expect_unchanged();
  }
}

// Objects that would own each other and never be freed, written by the
// program's own save code from such objects made in memory (found by
// fuzzing): a validator listed among its own outputs, a graph whose
// parameter map holds the graph, and one that holds another graph holding
// the first.
TEST(CorruptFiles, ObjectsOwningEachOtherAreAClearError) {
  const auto graph_holding = [](const auto& graph, const auto& held) {
    (*graph->parameterMap)["held"] = boundary_graph_ptr_t(held);
  };
  const struct {
    const char* what;
    const char* kind;
    std::function<std::string(bool)> save;
  } cases[] = {
      {"a validator that is its own output", "validator",
       [](bool binary) {
         ci::AlgorithmValidatorPtr v = sample_validator();
         v->GetOutValidators().push_back(v);
         const std::string data = save_archive(v, binary);
         v->GetOutValidators().pop_back();
         return data;
       }},
      {"a graph whose parameter map holds it", "graph",
       [&](bool binary) {
         auto g = sample_boundary_graph();
         graph_holding(g, g);
         const std::string data = save_archive(graph_list{g}, binary);
         g->parameterMap->clear();
         return data;
       }},
      {"two graphs holding each other", "graph",
       [&](bool binary) {
         auto a = sample_boundary_graph(), b = sample_boundary_graph();
         graph_holding(a, b);
         graph_holding(b, a);
         const std::string data = save_archive(graph_list{a}, binary);
         a->parameterMap->clear();
         return data;
       }},
  };
  for (const auto& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (binary ? ", binary" : ", text"));
      Targets targets;
      const std::string error = targets.load(c.kind, c.save(binary));
      EXPECT_NE(error.find("Corrupt file: objects own each other through shared pointers in a cycle"),
                std::string::npos)
          << error;
      targets.expect_unchanged();
    }
  }
}

// Cuts of a valid file of each kind (every cut of a binary file): the loader
// must notice that something is missing wherever the file ends.
TEST(CorruptFiles, EveryTruncationOfAValidFileIsAClearError) {
  const auto solver = sample_boundary_solver();
  const struct {
    const char* kind;
    std::function<std::string(bool)> save;
  } kinds[] = {
      {"graph", [](bool b) { return save_archive(sample_graph_list(), b); }},
      {"pmap", [](bool b) { return save_archive(sample_parameter_map(), b); }},
      {"material", [](bool b) { return save_archive(sample_materials(), b); }},
      {"validator", [](bool b) { return save_archive(sample_validator(), b); }},
      {"solver", [&](bool b) { return save_boundary_solver(*solver, b); }},
  };
  for (const auto& k : kinds) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(k.kind) + (binary ? " binary" : " text"));
      const std::string data = k.save(binary);
      Targets whole;
      ASSERT_EQ(whole.load(k.kind, data), "<loaded>");
      // A text archive has no end mark: a cut inside its last token, or of
      // the blanks after it, leaves a shorter token that still reads.
      const std::size_t end = binary ? data.size() : data.find_last_of(" \n", data.find_last_not_of(" \n")) + 1;
      Targets targets;
      for (std::size_t cut = 0; cut < end; ++cut) {
        // Text: every cut at an item's start or end, and a sample of the cuts
        // inside items (which read as a shorter number or a short string).
        const auto blank = [&](std::size_t i) { return data[i] == ' ' || data[i] == '\n'; };
        if (!binary && cut % 7 != 0 && !blank(cut) && (cut == 0 || !blank(cut - 1))) continue;
        const std::string error = targets.load(k.kind, data.substr(0, cut));
        if (error.rfind("Corrupt file: ", 0) != 0) {
          ADD_FAILURE() << "cut at " << cut << " of " << data.size() << ": " << error;
          break;
        }
      }
      targets.expect_unchanged();
    }
  }
}

}  // namespace
