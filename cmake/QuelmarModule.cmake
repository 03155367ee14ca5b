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

function(quelmar_add_tests name)
  cmake_parse_arguments(T "" "" "LINK" ${ARGN})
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
  add_test(NAME ${name} COMMAND ${name}_tests --gtest_shuffle --gtest_brief=1)
  # The shell's end-to-end runs take several minutes on two cores (longer
  # under the sanitizers); each scripted run has its own limit, so this one
  # only has to catch a test program that hangs.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1500)
endfunction()

function(quelmar_module name)
  cmake_parse_arguments(M "" "" "USES;LINK;TEST_LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # An empty module keeps a stub source.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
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
  target_link_libraries(${name} PUBLIC quelmar_options ${L_LINK})
  quelmar_add_tests(${name} LINK ${name})
endfunction()
