# Run after a test program is built: writes OUTPUT, a CTest file with one test per
# GoogleTest suite of PROGRAM, named after the suite, with LABEL, TIMEOUT and, when
# given, ENVIRONMENT (NAME=VALUE).
#
#   cmake -D PROGRAM=... -D OUTPUT=... -D LABEL=... -D TIMEOUT=... [-D ENVIRONMENT=...] -P suitetests.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()

# A suite's line starts at the margin ("Suite." or "Instance/Suite."); its cases follow indented.
string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." suites "${listing}")
set(content "")
foreach(line IN LISTS suites)
  string(STRIP "${line}" line)
  string(REGEX REPLACE "\\.$" "" suite "${line}")
  string(APPEND content "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND content "set_tests_properties([==[${suite}]==] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT}")
  if(ENVIRONMENT)
    string(APPEND content " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND content ")\n")
endforeach()
if(content STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${OUTPUT}" "${content}")
