# The window-free shell; the start-up cases run against a real draw service.
k3_add_test(shell_core_tests
  SOURCES
    product_profile_test.cpp
    core_presenter_test.cpp
    core_draw_cycle_test.cpp
    core_settings_file_test.cpp
    core_notice_settings_test.cpp
    core_fetched_histories_test.cpp
    core_startup_test.cpp
  LIBS k3_shell_core k3_test_drawd)
