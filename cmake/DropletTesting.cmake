# GoogleTest: Debian's prebuilt one natively; built from Debian's sources for the Windows build.
if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Newer GoogleTest sources make these aliases themselves.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

set(DROPLET_TEST_RESULTS "${PROJECT_BINARY_DIR}/test-results")
file(MAKE_DIRECTORY "${DROPLET_TEST_RESULTS}")
# Windows programs under Wine see the Linux file system as drive Z:.
if(WIN32)
  set(DROPLET_TEST_RESULTS_FOR_PROGRAM "Z:${DROPLET_TEST_RESULTS}")
else()
  set(DROPLET_TEST_RESULTS_FOR_PROGRAM "${DROPLET_TEST_RESULTS}")
endif()

# GoogleTest's and GoogleMock's headers, compiled once for every test program: they are most of what
# a test source costs to compile.
add_library(droplet_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/support/test_pch.cpp")
target_link_libraries(droplet_test_pch PRIVATE droplet_options GTest::gmock GTest::gtest)
target_precompile_headers(droplet_test_pch PRIVATE
  <gmock/gmock.h> <gtest/gtest.h> <filesystem> <functional> <map> <memory> <string> <vector>)

# droplet_add_test(<name> SOURCES ... DEPS ... [SHARDS n] [COST c]): one test program, run by CTest
# as one test (under Wine in the Windows build), or as n tests that each run a share of its cases
# (GoogleTest's shards), named <name>_<i>of<n>; each writes its results as XML for the summary. COST
# makes CTest start it before cheaper tests.
function(droplet_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE droplet_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM droplet_test_pch)
  add_dependencies(${name} droplet_fake_tools)
  if(NOT ARG_SHARDS)
    set(tests ${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_OUTPUT=xml:${DROPLET_TEST_RESULTS_FOR_PROGRAM}/${name}.xml")
  else()
    set(tests "")
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      set(shard ${name}_${number}of${ARG_SHARDS})
      list(APPEND tests ${shard})
      add_test(NAME ${shard} COMMAND ${name})
      set_tests_properties(${shard} PROPERTIES ENVIRONMENT
        "GTEST_OUTPUT=xml:${DROPLET_TEST_RESULTS_FOR_PROGRAM}/${shard}.xml;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT 600)
  if(ARG_COST)
    set_tests_properties(${tests} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()
