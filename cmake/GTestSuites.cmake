# Registers a GoogleTest executable with CTest one suite at a time: each suite
# of the program is one CTest test that runs the suite's cases in one process
# (`--gtest_filter=Suite.*`). A process of a test program costs its loading,
# the sanitizers' start and the leak check at exit, nearly all of what a small
# case costs; a suite at a time pays that once for several cases, and CTest
# still runs the suites in parallel.
#
# The suites are listed by the built program after every link (as
# gtest_discover_tests does for cases), so a new suite needs no configure.
#
#   vimbo_add_test_suites(TARGET [LABELS label...] [ENVIRONMENT var=value...])
function(vimbo_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;ENVIRONMENT")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # Lists travel to the script joined by "|": a ";" would split the command.
  list(JOIN arg_LABELS "|" labels)
  list(JOIN arg_ENVIRONMENT "|" environment)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "TEST_LABELS=${labels}"
      -D "TEST_ENVIRONMENT=${environment}"
      -D "CTEST_FILE=${ctest_file}"
      -P "${CMAKE_SOURCE_DIR}/cmake/GTestSuitesList.cmake"
    BYPRODUCTS "${ctest_file}"
    VERBATIM)
  # Until the program is built once, its suites are unknown: the file then
  # holds nothing, and CTest reads it as it reads the others.
  if(NOT EXISTS "${ctest_file}")
    file(WRITE "${ctest_file}" "")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_file}")
endfunction()
