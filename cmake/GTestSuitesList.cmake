# Run after a test program's link (cmake -P, see GTestSuites.cmake): asks the
# program for its cases and writes one CTest test per suite into CTEST_FILE.
string(REPLACE "|" ";" TEST_LABELS "${TEST_LABELS}")
string(REPLACE "|" ";" TEST_ENVIRONMENT "${TEST_ENVIRONMENT}")
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${errors}")
endif()

# The listing is "Suite." lines, each followed by its cases indented by two
# spaces; typed and parameterised suites carry a comment after the name.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

set(content "# Written by cmake/GTestSuitesList.cmake after the link of ${TEST_EXECUTABLE}.\n")
foreach(suite IN LISTS suites)
  if(cases_${suite} EQUAL 0)
    continue()
  endif()
  # A suite's cases run one after the other: its time bound grows with them.
  math(EXPR timeout "300 + 120 * ${cases_${suite}}")
  string(APPEND content
    "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${timeout}")
  if(TEST_LABELS)
    string(APPEND content " LABELS [==[${TEST_LABELS}]==]")
  endif()
  if(TEST_ENVIRONMENT)
    string(APPEND content " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
  endif()
  string(APPEND content ")\n")
endforeach()

# Rewritten only when the suites change.
file(CONFIGURE OUTPUT "${CTEST_FILE}" CONTENT "${content}" @ONLY)
