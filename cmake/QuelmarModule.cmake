# Helpers that give every module folder the same shape:
#   <module>/*.cpp          the module's sources (globbed, so adding a file needs no edit here)
#   <module>/tests/*.cpp    its unit tests, one GoogleTest executable per module
#
# quelmar_module(<name> [LINK <targets>...] [TEST_LINK <targets>...])
#   Declares a main-program module as an OBJECT library; klov3core combines them.
#   LINK       what the module's code needs (platform targets, other libraries).
#   TEST_LINK  further targets the module's tests need.
# Module tests link klov3core: a static archive pulls in only the objects a
# test reaches, so calls between modules resolve without listing them.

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
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

function(quelmar_module name)
  cmake_parse_arguments(M "" "" "LINK;TEST_LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # An object library needs at least one source; an empty module keeps a stub.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC quelmar_options ${M_LINK})
  set_property(GLOBAL APPEND PROPERTY KLOV3_MODULES ${name})
  quelmar_add_tests(${name} LINK klov3core ${M_TEST_LINK})
endfunction()

# klov3core: every main-program module in one static library, linked by klov3
# and by the end-to-end tests.
function(quelmar_klov3core)
  get_property(modules GLOBAL PROPERTY KLOV3_MODULES)
  add_library(klov3core STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  foreach(m IN LISTS modules)
    # A directly linked object library puts its objects into the archive.
    target_link_libraries(klov3core PUBLIC ${m})
  endforeach()
  target_link_libraries(klov3core PUBLIC quelmar_options)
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
