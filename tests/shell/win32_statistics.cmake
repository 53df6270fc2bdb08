# The Win32 statistics window and tray, run under Wine in an Xvfb screen of their own on the
# Linux machine that built them. Only the x86-64 build runs here (this kernel runs no 32-bit
# programs).
add_executable(shell_win32_statistics_tests win32_statistics_test.cpp)
target_link_libraries(shell_win32_statistics_tests PRIVATE k3_win32_statistics k3_test_support GTest::gtest GTest::gtest_main k3_common)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_test(NAME shell_win32_statistics
           COMMAND xvfb-run -a -s "-screen 0 1280x900x24" wine $<TARGET_FILE:shell_win32_statistics_tests>)
  k3_run_under_wine(shell_win32_statistics)
  set_tests_properties(shell_win32_statistics PROPERTIES TIMEOUT 180 LABELS window)
endif()
