# The tests are compiled in batches of sources (unity builds): a batch of 8
# takes less than half the compiling of its sources one by one, at the price
# of compiling the whole batch again when one of them changes. At the tests'
# -Og the headers and templates every source of a batch shares are about a
# third of a batch of 8, so the tests go 16 at a time. Off for quick turns on
# a few tests (-DOMBREL_UNITY_TESTS=OFF).
option(OMBREL_UNITY_TESTS "Compile each library's test sources in batches" ON)
set(OMBREL_UNITY_BATCH 16 CACHE STRING "Test sources per batch with OMBREL_UNITY_TESTS")
# The libraries' own sources likewise (each library's sources share most of
# their headers: wx, Boost.Serialization, the engine's graphs and templates).
# Off to recompile only the changed source of a library on quick turns
# (-DOMBREL_UNITY_LIBRARIES=OFF).
option(OMBREL_UNITY_LIBRARIES "Compile each library's sources in batches" ON)
set(OMBREL_UNITY_LIBRARY_BATCH 8 CACHE STRING "Library sources per batch with OMBREL_UNITY_LIBRARIES")

# The tests' own code (fixtures, checks, the sections they build, the replays
# of the fuzz targets) is compiled at -Og outside Debug builds. The engine and
# the program they exercise keep the build type's -O2 in their libraries; a
# test batch compiles in about three fifths of its -O2 time (the test objects
# were over half of a cold build's processor time) and the whole test run
# costs about a tenth more. Floating point is the same at every level
# (-ffp-contract=off, no fast math), so no figure a test checks changes, and
# a failing test steps well in a debugger. Empty keeps the build type's level.
set(OMBREL_TEST_OPTIMIZATION -Og CACHE STRING "Optimisation of the tests' own sources outside Debug builds (empty: the build type's)")

# ombrel_test_optimization(target): the tests' optimisation on a test program.
function(ombrel_test_optimization target)
  if(OMBREL_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${OMBREL_TEST_OPTIMIZATION}>)
  endif()
endfunction()

# ombrel_unity(target batch_size): the target's sources compiled in batches
# through cmake/unity-compile. The sources of a batch share one translation
# unit, so it compiles each header and template once per batch instead of once
# per source; a batch whose sources clash (the same name in two anonymous
# namespaces) is compiled in smaller units, with a note that names the clash.
# A source that must be compiled alone (one that sets macros for the headers
# it includes, say) is marked SKIP_UNITY_BUILD_INCLUSION.
function(ombrel_unity target batch)
  set(launcher ${PROJECT_SOURCE_DIR}/cmake/unity-compile)
  if(CCACHE_PROGRAM)
    list(APPEND launcher ${CCACHE_PROGRAM})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch}
                        CXX_COMPILER_LAUNCHER "${launcher}")
endfunction()

# ombrel_test_paths(target data_dir): where a test program finds its data, the
# sources and the build tree. The paths go into one small generated source per
# program instead of the command line, so that the test's own objects are the
# same in every checkout and the compiler cache shares them between worktrees
# and the CI's fresh clone. test_paths.h gives the names to every test source.
function(ombrel_test_paths tn td)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/test_paths/${tn}.cpp)
  file(CONFIGURE OUTPUT ${gen} CONTENT "namespace ombrel_test_paths {
extern const char test_data[] = \"${td}\";
extern const char source_dir[] = \"${PROJECT_SOURCE_DIR}\";
extern const char binary_dir[] = \"${PROJECT_BINARY_DIR}\";
}
")
  target_sources(${tn} PRIVATE ${gen})
  # Compiled alone: in a batch its checkout's paths would make the batch
  # differ between checkouts.
  set_source_files_properties(${gen} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_compile_options(${tn} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
endfunction()

# ombrel_tests(library [GUI] TESTS sources... [OWN names...] [DEPS ...]): the tests
# of a library in one executable, <library>_tests, so that a cold build links
# each library's tests once instead of once per source. ctest still lists and
# runs every test by its own name (GoogleTest's discovery), each in a process
# of its own. A test source named in OWN (by its name without extension), and
# every "*_x_events_test.cpp" (real pointer and key events) and
# "*_screen_test.cpp" (reads what the X server shows), on an X server of its
# own, stays an executable of its own.
function(ombrel_tests lib)
  cmake_parse_arguments(T "GUI" "" "TESTS;OWN;DEPS" ${ARGN})
  set(shared)
  foreach(t ${T_TESTS})
    get_filename_component(tn ${t} NAME_WE)
    if(tn IN_LIST T_OWN OR tn MATCHES "_(x_events|screen)_test$")
      ombrel_test_executable(${lib} ${tn} "${T_GUI}" ${t})
      target_link_libraries(${tn} PRIVATE ${T_DEPS})
    else()
      list(APPEND shared ${t})
    endif()
  endforeach()
  if(shared)
    ombrel_test_executable(${lib} ${lib}_tests "${T_GUI}" ${shared})
    target_link_libraries(${lib}_tests PRIVATE ${T_DEPS})
  endif()
endfunction()

# One test executable of a library: its sources, GoogleTest, the paths of its
# data, and its discovery by ctest.
function(ombrel_test_executable lib exe gui)
  add_executable(${exe} ${ARGN})
  if(OMBREL_UNITY_TESTS)
    # The test sources of a library share most of their headers and the
    # engine's templates (ombrel_unity).
    ombrel_unity(${exe} ${OMBREL_UNITY_BATCH})
  endif()
  target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  ombrel_test_optimization(${exe})
  ombrel_test_paths(${exe} ${CMAKE_CURRENT_SOURCE_DIR})
  if(gui)
    # Listed and run through scripts/with-display: the display of the run
    # (scripts/test starts one Xvfb for all tests) or a private Xvfb.
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-display)
    if(exe MATCHES "_(x_events|screen)_test$")
      # Real pointer and key events (XTEST), or pixels read back from the
      # screen: an X server of its own for each test, so no other test's
      # windows (shown over these on a shared server) or pointer moves get
      # in the way (with-display starts a private Xvfb when DISPLAY is unset; it
      # lets the server pick its number, so parallel runs never collide as
      # xvfb-run -a can).
      set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR
                            "env;-u;DISPLAY;${PROJECT_SOURCE_DIR}/scripts/with-display")
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 LABELS gui)
  else()
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# ombrel_module(NAME dir DEPS ...): a static library from every .cpp of a source folder
# (tests and benchmarks excluded), and its tests ("*_test.cpp") in one
# executable (ombrel_tests).
# Globbing keeps parallel work from fighting over the list files.
function(ombrel_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;OWN_EXECUTABLE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  if(OMBREL_UNITY_LIBRARIES)
    ombrel_unity(${name} ${OMBREL_UNITY_LIBRARY_BATCH})
  endif()
  ombrel_tests(${name} TESTS ${tests} OWN ${M_OWN_EXECUTABLE} DEPS ${M_TEST_DEPS})
endfunction()

# ombrel_library(name [GUI] DEPS ...): a static library from every .cpp under the
# current folder, recursively; "main.cpp" is left out for the executable. Files
# in a "gui", "gl" or "wx" folder (at any depth) are the toolkit and GL side: a
# GUI library takes only those, a plain one everything else, so each folder's
# logic is tested without a display. A subfolder with a CMakeLists.txt of its
# own builds its own library and is left out. The tests ("*_test.cpp") go
# into one executable (ombrel_tests); GUI tests carry the label "gui" and run
# with an X display (scripts/with-display).
function(ombrel_library name)
  cmake_parse_arguments(M "GUI" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;OWN_EXECUTABLE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${own_lists})
    get_filename_component(own_dir ${l} DIRECTORY)
    foreach(s ${srcs})
      string(FIND "${s}" "${own_dir}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM srcs ${s})
      endif()
    endforeach()
  endforeach()
  # Folders are told apart by the path below this folder, so that a checkout
  # whose own path holds such a name (say /work/gl/...) is not all toolkit.
  set(kept)
  foreach(s ${srcs})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${s})
    if(rel MATCHES "(^|/)(gui|gl|wx)/")
      set(toolkit TRUE)
    else()
      set(toolkit FALSE)
    endif()
    if((M_GUI AND toolkit) OR (NOT M_GUI AND NOT toolkit))
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(srcs ${kept})
  set(tests ${srcs})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "(_test|/main)\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    if(OMBREL_UNITY_LIBRARIES)
      ombrel_unity(${name} ${OMBREL_UNITY_LIBRARY_BATCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(M_GUI)
    ombrel_tests(${name} GUI TESTS ${tests} OWN ${M_OWN_EXECUTABLE} DEPS ${M_TEST_DEPS})
  else()
    ombrel_tests(${name} TESTS ${tests} OWN ${M_OWN_EXECUTABLE} DEPS ${M_TEST_DEPS})
  endif()
endfunction()

# ombrel_tests_under_window_manager(executable tests...): each named test of
# a GUI test executable once more under a window manager (openbox on a
# display of its own, scripts/with-display), which shows windows later than
# a bare X server and places them itself; "<test>.UnderAWindowManager",
# passed only when the test ran.
function(ombrel_tests_under_window_manager exe)
  foreach(t ${ARGN})
    add_test(NAME ${t}.UnderAWindowManager
             COMMAND env -u DISPLAY WITH_WINDOW_MANAGER=1 ${PROJECT_SOURCE_DIR}/scripts/with-display
                     $<TARGET_FILE:${exe}> --gtest_filter=${t})
    set_tests_properties(${t}.UnderAWindowManager PROPERTIES
      TIMEOUT 300 LABELS gui PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.")
  endforeach()
endfunction()
