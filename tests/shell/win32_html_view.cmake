# The Win32 window's HTML view (the WebBrowser control's events, the watch on the user's input,
# the view on a real window), run under Wine in an Xvfb screen of its own like the statistics.
add_executable(shell_win32_html_view_tests win32_html_view_test.cpp)
target_link_libraries(shell_win32_html_view_tests PRIVATE k3_shell_win32 k3_platform GTest::gtest GTest::gtest_main
  ole32 oleaut32 uuid user32 k3_common)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_test(NAME shell_win32_html_view
           COMMAND xvfb-run -a -s "-screen 0 1280x900x24" wine $<TARGET_FILE:shell_win32_html_view_tests>)
  k3_run_under_wine(shell_win32_html_view)
  set_tests_properties(shell_win32_html_view PROPERTIES TIMEOUT 180 LABELS window)
endif()
