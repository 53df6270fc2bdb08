# k3_add_test(NAME SOURCES file... LIBS target... [LABELS label...]
#             [FIXTURES fixture... [FIXTURE_CASES filter]])
# One GoogleTest executable per module; every test case becomes its own CTest test so that
# ctest -j runs them in parallel. FIXTURES names CTest fixtures its cases need (the postgres
# fixture: a throwaway PostgreSQL cluster); with FIXTURE_CASES (a --gtest_filter pattern such as
# "*Postgres*") only the matching cases need them and the others start at once.
include(GoogleTest)
function(k3_add_test name)
  cmake_parse_arguments(ARG "" "FIXTURE_CASES" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock k3_common)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(WIN32)
    # Under Wine a program's start costs about a second: the whole executable is one test, run
    # in the Wine prefix the test run makes first (tests/windows).
    add_test(NAME ${name} COMMAND ${name})
    k3_run_under_wine(${name})
    return()
  endif()
  if(NOT ARG_FIXTURES)
    k3_discover_tests(${name} "" ${properties})
  elseif(NOT ARG_FIXTURE_CASES)
    k3_discover_tests(${name} "" ${properties} FIXTURES_REQUIRED "${ARG_FIXTURES}")
  else()
    k3_discover_tests(${name} "-${ARG_FIXTURE_CASES}" ${properties})
    k3_discover_tests(${name} "${ARG_FIXTURE_CASES}" ${properties} FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
endfunction()

# The cases of one test executable that match filter (all when it is empty) as CTest tests with
# the properties that follow.
function(k3_discover_tests name filter)
  set(filter_args)
  if(filter)
    set(filter_args TEST_FILTER "${filter}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    ${filter_args}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${ARGN}
    DISCOVERY_TIMEOUT 60)
endfunction()

# A Windows build's test runs in the test run's Wine prefix (tests/support/wine_prefix.sh), with
# Wine's own messages off and its Mono and HTML engine left out (their download prompts block).
function(k3_run_under_wine test)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_prefix ENVIRONMENT_MODIFICATION
                       "WINEPREFIX=set:${K3_WINE_PREFIX};WINEDEBUG=set:-all;WINEDLLOVERRIDES=set:mscoree,mshtml=d")
endfunction()
