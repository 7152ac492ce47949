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

# droplet_add_test(<name> SOURCES ... DEPS ...): one test program, run by CTest as one test
# (under Wine in the Windows build); each writes its results as XML for the summary.
function(droplet_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE droplet_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  add_dependencies(${name} droplet_fake_tools)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "GTEST_OUTPUT=xml:${DROPLET_TEST_RESULTS_FOR_PROGRAM}/${name}.xml"
    TIMEOUT 600)
endfunction()
