# The window-free shell; the start-up cases run against a real draw service.
k3_add_test(shell_core_tests
  SOURCES
    product_profile_test.cpp
    core_presenter_test.cpp
    core_draw_cycle_test.cpp
    core_settings_file_test.cpp
    core_notice_settings_test.cpp
    core_fetched_histories_test.cpp
    core_navigation_policy_test.cpp
  LIBS k3_shell_core k3_test_support)
# Linux only: the start-up against a real k3drawd (a Linux program; the Windows window's test
# runs it beside Wine), and the settings file's POSIX permissions and forked second writer.
if(NOT WIN32)
  target_sources(shell_core_tests PRIVATE core_startup_test.cpp core_settings_file_posix_test.cpp)
  target_link_libraries(shell_core_tests PRIVATE k3_test_drawd)
endif()
