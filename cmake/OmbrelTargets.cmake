# ombrel_module(NAME dir DEPS ...): a static library from every .cpp of a source folder
# (tests and benchmarks excluded), and one test executable per "*_test.cpp" in it.
# Globbing keeps parallel work from fighting over the list files.
function(ombrel_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  foreach(t ${tests})
    get_filename_component(tn ${t} NAME_WE)
    add_executable(${tn} ${t})
    target_link_libraries(${tn} PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${tn} PRIVATE OMBREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    gtest_discover_tests(${tn} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
