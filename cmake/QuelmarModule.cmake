# Helpers that give every module folder the same shape:
#   <module>/*.cpp          the module's sources (globbed, so adding a file needs no edit here)
#   <module>/tests/*.cpp    its unit tests, one GoogleTest executable per module
#
# quelmar_module(<name> [USES <modules>...] [LINK <targets>...] [TEST_LINK <targets>...])
#   Declares a main-program module as a static library.
#   USES       the modules its code calls, each lower in the module order
#              (docs/architecture.md); they link in with it, and nothing
#              else of the program does, so a call up the order fails to
#              link just as its include fails the layering test.
#   LINK       what the module's code needs besides (platform targets, other
#              libraries).
#   TEST_LINK  further targets the module's tests need.
# A module's tests link the module (and with it what it uses), nothing more.

# GoogleTest and the standard headers most test files include: parsing them
# was most of a test file's compile time, so each test program compiles them
# once into a precompiled header instead of once per file.
option(QUELMAR_PCH "Precompile the headers test and benchmark files share" ON)
set(QUELMAR_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cmath> <cstring> <filesystem> <fstream>
    <functional> <map> <sstream> <string> <vector>)

# Test programs that run for minutes, dealt out over this many ctest entries
# (<name>_shard1 ...) so that `ctest -j` runs them side by side.
set(QUELMAR_TEST_SHARDS shell=16 display=4 editing=4 seams=4 notches=4 drafting=3 photrace=6
    rastrum=2)

# Through a precompiled header g++ 12 no longer keeps its flow warnings
# about the standard library's own inlined code (std::string's copies) quiet
# as it does for system headers, and those are known to be false.
function(quelmar_pch_flow_warnings_off target)
  target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                         -Wno-stringop-overread -Wno-restrict)
endfunction()

# quelmar_test_pch(<target> [REUSE_FROM <target>] [HEADERS <headers>...])
#   Gives a test or benchmark program the shared precompiled header (or the
#   one already built for another target with the same options).
function(quelmar_test_pch target)
  cmake_parse_arguments(P "" "REUSE_FROM" "HEADERS" ${ARGN})
  if(NOT QUELMAR_PCH)
    return()
  endif()
  quelmar_pch_flow_warnings_off(${target})
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  elseif(P_HEADERS)
    target_precompile_headers(${target} PRIVATE ${P_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${QUELMAR_TEST_PCH_HEADERS})
  endif()
endfunction()

# quelmar_test_code_flags(<target>)
#   The test files' own code is compiled at -O1: their compile time is mostly
#   the code generation of the test bodies, which -O2 makes a third dearer
#   while the tests spend their time in the modules (built at -O2). Outside
#   the sanitizer build their line tables go too (another fifth of a test
#   file's compile time); the modules keep theirs for backtraces. Under the
#   sanitizers' instrumentation at -O1, g++ loses the range of loop counters
#   and warns that fixture names made with snprintf may be cut short, which
#   they never are; that one warning is off for test code there.
function(quelmar_test_code_flags target)
  target_compile_options(${target} PRIVATE -O1)
  if(NOT QUELMAR_SANITIZE)
    target_compile_options(${target} PRIVATE -g0)
  else()
    target_compile_options(${target} PRIVATE -Wno-format-truncation)
  endif()
endfunction()

# Every test program takes its precompiled header from one program that only
# builds it: compiled once per test program, the same header cost about half a
# minute of a core thirty times over. A test program whose compile options
# differ (another library's flags, Qt's) keeps a header of its own
# (OWN_PCH), since a header built with other options is refused.
function(quelmar_test_pch_host)
  if(NOT QUELMAR_PCH OR TARGET quelmar_test_pch_host)
    return()
  endif()
  add_executable(quelmar_test_pch_host ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(quelmar_test_pch_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(quelmar_test_pch_host PRIVATE quelmar_options GTest::gtest GTest::gmock
                        GTest::gtest_main Threads::Threads)
  quelmar_test_pch(quelmar_test_pch_host)
  quelmar_test_code_flags(quelmar_test_pch_host)
endfunction()

# A test program's files are compiled a few to a unit (CMake's unity build):
# a test file is small, and most of its compile time was what every file of
# the program repeats (the project headers it includes, the inline functions
# and GoogleTest templates they instantiate); batched, a program pays that
# once a batch instead of once a file. Only the files listed in
# cmake/unity-tests.txt are batched: all of a program's listed files compile
# together in one unit, so any batches of them do. A file left out compiles on
# its own as before, so a new test file never breaks the build by reusing a
# helper's name; `scripts/unity-tests.py` finds which files can join and
# rewrites the list. `-DQUELMAR_UNITY_TESTS=OFF` compiles every file alone
# (quicker when rebuilding one edited file over and over).
option(QUELMAR_UNITY_TESTS "Compile the listed test files a few to a translation unit" ON)
# A unit takes the listed files in their order until they hold this many
# lines: counted in files, one long test file made its unit the slowest of the
# build, while units of short files could hold more. A longer file compiles
# alone.
set(QUELMAR_TEST_UNITY_LINES 1200 CACHE STRING "Lines of test files per unit in the unity build")
set(QUELMAR_UNITY_TEST_LIST ${CMAKE_SOURCE_DIR}/cmake/unity-tests.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QUELMAR_UNITY_TEST_LIST})
file(STRINGS ${QUELMAR_UNITY_TEST_LIST} QUELMAR_UNITY_TEST_FILES REGEX "^[^#]")

# The program's own files are batched the same way, from
# cmake/unity-programs.txt (`scripts/unity-tests.py --programs`): most of a
# module file's compile time is the headers it shares with the other files of
# its module. A file whose file-scope `using namespace` or macros would reach
# the files after it is never listed, so a batch means what its files mean
# alone; the sanitizer build, which compiles every file alone, runs the same
# tests over that. `-DQUELMAR_UNITY_PROGRAMS=OFF` compiles every file alone.
option(QUELMAR_UNITY_PROGRAMS "Compile the listed program files a few to a translation unit" ON)
set(QUELMAR_PROGRAM_UNITY_BATCH 8 CACHE STRING "Program files per unit in the unity build")
set(QUELMAR_UNITY_PROGRAM_LIST ${CMAKE_SOURCE_DIR}/cmake/unity-programs.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QUELMAR_UNITY_PROGRAM_LIST})
file(STRINGS ${QUELMAR_UNITY_PROGRAM_LIST} QUELMAR_UNITY_PROGRAM_FILES REGEX "^[^#]")

# quelmar_unity_batches(<target> <variable of listed files> <batch size>)
#   Compiles the target's listed files in batches, the others alone.
function(quelmar_unity_batches target listed batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(NOT rel IN_LIST ${listed})
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# quelmar_test_unity(<target>)
#   Compiles the test program's listed files in units of up to
#   QUELMAR_TEST_UNITY_LINES lines, the others alone.
#   The sanitizer build keeps one file a unit: it is not the build CI waits
#   for, and its warnings at -O1 under the instrumentation are known clean
#   only file by file.
function(quelmar_test_unity target)
  if(NOT QUELMAR_UNITY_TESTS OR QUELMAR_SANITIZE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  set(group 1)
  set(lines 0)
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(NOT rel IN_LIST QUELMAR_UNITY_TEST_FILES)
      continue()  # no group: compiled alone
    endif()
    file(READ ${path} text)
    string(REGEX MATCHALL "\n" ends "${text}")
    list(LENGTH ends count)
    math(EXPR more "${lines} + ${count}")
    if(lines GREATER 0 AND more GREATER QUELMAR_TEST_UNITY_LINES)
      math(EXPR group "${group} + 1")
      set(more ${count})
    endif()
    set(lines ${more})
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()

# The standard headers most program files include. Parsing them was about a
# third of a program file's compile time, batched or not, so the libraries
# take them from one precompiled header, built once (every library has the
# same options). Like the batches, it is left out of the sanitizer build and
# of a build with -DQUELMAR_UNITY_PROGRAMS=OFF: compiled alone without it, a
# file that forgets an include of its own fails there. A file compiled with
# options of its own says SKIP_PRECOMPILE_HEADERS, since g++ refuses a header
# built with other options. Through the header g++ 12 reports the standard
# library's own inlined code as it does for test files
# (quelmar_pch_flow_warnings_off); those four flow warnings are off where the
# header is used, and the sanitizer build, compiling without it, still holds
# the program's code to them.
set(QUELMAR_PROGRAM_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <string> <utility> <vector>)

function(quelmar_program_pch target)
  if(NOT QUELMAR_PCH OR NOT QUELMAR_UNITY_PROGRAMS OR QUELMAR_SANITIZE)
    return()
  endif()
  if(NOT TARGET quelmar_program_pch_host)
    add_library(quelmar_program_pch_host STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(quelmar_program_pch_host PRIVATE quelmar_options)
    target_precompile_headers(quelmar_program_pch_host PRIVATE ${QUELMAR_PROGRAM_PCH_HEADERS})
    quelmar_pch_flow_warnings_off(quelmar_program_pch_host)
  endif()
  target_precompile_headers(${target} REUSE_FROM quelmar_program_pch_host)
  quelmar_pch_flow_warnings_off(${target})
endfunction()

# quelmar_program_unity(<target>)
#   Compiles the library's or program's listed files in batches and gives
#   them the program's precompiled header (neither in the sanitizer build, as
#   above). The window layer's Qt library has options of its own and keeps
#   to its batches.
function(quelmar_program_unity target)
  if(NOT QUELMAR_UNITY_PROGRAMS OR QUELMAR_SANITIZE)
    return()
  endif()
  if(NOT target STREQUAL "platform_ui")
    quelmar_program_pch(${target})
  endif()
  quelmar_unity_batches(${target} QUELMAR_UNITY_PROGRAM_FILES ${QUELMAR_PROGRAM_UNITY_BATCH})
endfunction()

function(quelmar_add_tests name)
  cmake_parse_arguments(T "OWN_PCH" "" "LINK" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name}_tests ${test_sources})
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE quelmar_options ${T_LINK} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name}_tests PRIVATE
    QUELMAR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    QUELMAR_BIN_DIR="${QUELMAR_BIN_DIR}")
  if(T_OWN_PCH)
    quelmar_test_pch(${name}_tests)
  else()
    quelmar_test_pch_host()
    quelmar_test_pch(${name}_tests REUSE_FROM quelmar_test_pch_host)
  endif()
  quelmar_test_code_flags(${name}_tests)
  quelmar_test_unity(${name}_tests)
  set(shards 1)
  foreach(entry IN LISTS QUELMAR_TEST_SHARDS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set(shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  # Each scripted end-to-end run has its own limit, so the ctest limit only
  # has to catch a test program that hangs (the sanitizers make a run several
  # times slower).
  if(shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${name}_tests --gtest_shuffle --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1500)
    return()
  endif()
  # GoogleTest deals the cases out over the shards by their place in the
  # program (before the shuffle), so the shards together run every case once.
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}_shard${number})
    add_test(NAME ${test} COMMAND ${name}_tests --gtest_shuffle --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES TIMEOUT 1500 ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

function(quelmar_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;USES;LINK;TEST_LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Subfolders that hold a group of the module's own files.
  foreach(folder IN LISTS M_FOLDERS)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  if(NOT sources)
    # An empty module keeps a stub source.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  quelmar_program_unity(${name})
  target_link_libraries(${name} PUBLIC quelmar_options ${M_USES} ${M_LINK})
  quelmar_add_tests(${name} LINK ${name} ${M_TEST_LINK})
endfunction()

# klov3core: the whole main program (the shell and every module under it),
# linked by klov3, the tools that read its files and the benchmarks.
function(quelmar_klov3core)
  add_library(klov3core INTERFACE)
  target_link_libraries(klov3core INTERFACE shell quelmar_options)
endfunction()

# quelmar_shared_library(<name> [LINK <targets>...])
#   A separate deliverable built as a shared library from <dir>/*.cpp, with tests.
function(quelmar_shared_library name)
  cmake_parse_arguments(L "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  quelmar_program_unity(${name})
  target_link_libraries(${name} PUBLIC quelmar_options ${L_LINK})
  quelmar_add_tests(${name} LINK ${name})
endfunction()
