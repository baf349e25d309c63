// Where a test program finds its data (the folder of its source), the source
// tree and the build tree. Included in every test source by the build; the
// values live in a source generated for each test program.
#pragma once

namespace ombrel_test_paths {
extern const char test_data[];
extern const char source_dir[];
extern const char binary_dir[];
}  // namespace ombrel_test_paths

#define OMBREL_TEST_DATA (::ombrel_test_paths::test_data)
#define OMBREL_SOURCE_DIR (::ombrel_test_paths::source_dir)
#define OMBREL_BINARY_DIR (::ombrel_test_paths::binary_dir)
