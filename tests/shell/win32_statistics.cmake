# The Win32 statistics window and tray, run under Wine in Xvfb on the Linux machine that built
# them: the test makes its own Wine prefix first and fails when Wine or Xvfb is missing. Only the
# x86-64 build runs here (this kernel runs no 32-bit programs).
add_executable(shell_win32_statistics_tests win32_statistics_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/made_up_draws.cpp)
target_link_libraries(shell_win32_statistics_tests PRIVATE k3_win32_statistics GTest::gtest GTest::gtest_main k3_common)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  set(k3_statistics_prefix ${CMAKE_CURRENT_BINARY_DIR}/wine-statistics)
  add_test(NAME shell_win32_statistics_prefix COMMAND wineboot -i)
  add_test(NAME shell_win32_statistics
           COMMAND xvfb-run -a -s "-screen 0 1280x900x24" wine $<TARGET_FILE:shell_win32_statistics_tests>)
  set_tests_properties(shell_win32_statistics_prefix PROPERTIES FIXTURES_SETUP win32_statistics_prefix TIMEOUT 120
                       ENVIRONMENT "WINEPREFIX=${k3_statistics_prefix};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=d")
  set_tests_properties(shell_win32_statistics PROPERTIES FIXTURES_REQUIRED win32_statistics_prefix TIMEOUT 180
                       LABELS window
                       ENVIRONMENT "WINEPREFIX=${k3_statistics_prefix};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=d")
endif()
