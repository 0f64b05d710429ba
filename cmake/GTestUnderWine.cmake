# gtest_discover_tests for test programs that run under Wine: one ctest test
# per program instead of one per test case. Each Wine start costs a few
# tenths of a second, a program runs all its cases in one; on a failure
# the output names the failing cases. Takes the arguments the project uses
# (TEST_PREFIX, TEST_FILTER, EXTRA_ARGS, WORKING_DIRECTORY, PROPERTIES).
function(gtest_discover_tests target)
  cmake_parse_arguments(arg "" "TEST_PREFIX;TEST_SUFFIX;TEST_FILTER;WORKING_DIRECTORY"
                        "EXTRA_ARGS;PROPERTIES" ${ARGN})
  set(command ${target} ${arg_EXTRA_ARGS})
  if(arg_TEST_FILTER)
    list(APPEND command --gtest_filter=${arg_TEST_FILTER})
  endif()
  set(name ${arg_TEST_PREFIX}${target}${arg_TEST_SUFFIX})
  if(arg_WORKING_DIRECTORY)
    add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  else()
    add_test(NAME ${name} COMMAND ${command})
  endif()
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
