# The window tests: QtTest classes in one executable on the offscreen platform, the whole client
# against a real draw service among them; each class is its own CTest test.
set(K3_WINDOW_TEST_CLASSES WindowLayoutTest WindowHtmlViewTest WindowSplashTest WindowClientTest
  WindowLinkBarTest WindowMessageBoxesTest WindowStatisticsTest WindowStartOrderTest)
add_executable(shell_window_tests
  window_main.cpp
  window_layout_test.cpp
  window_html_view_test.cpp
  window_splash_test.cpp
  window_link_bar_test.cpp
  window_message_boxes_test.cpp
  window_url_catcher.h
  window_client_test.cpp
  window_client_under_test.h
  window_proxy.cpp
  window_statistics_test.cpp
  window_start_order_test.cpp
)
set_target_properties(shell_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(shell_window_tests PRIVATE
  k3_shell_window k3_page_view Qt6::Test Qt6::Network SQLite::SQLite3 k3_test_drawd k3_common)
foreach(test_class IN LISTS K3_WINDOW_TEST_CLASSES)
  add_test(NAME shell_window.${test_class} COMMAND shell_window_tests ${test_class})
  set_tests_properties(shell_window.${test_class} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS window)
endforeach()

# The view's library loaded as the client loads it, by a program not linked with it that sits
# beside it; then a copy of that program in a folder without the library.
add_executable(page_view_loading_check page_view_loading_check.cpp)
set_target_properties(page_view_loading_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/shell/window)
target_link_libraries(page_view_loading_check PRIVATE k3_shell_window k3_common)
add_dependencies(page_view_loading_check k3_page_view)
add_test(NAME shell_window.PageViewBesideTheProgram COMMAND page_view_loading_check beside)
add_test(NAME shell_window.PageViewMissing
         COMMAND bash -c "folder=$(mktemp -d) && cp \"$1\" \"$folder/\" && \"$folder/$(basename \"$1\")\" missing; status=$?; rm -rf \"$folder\"; exit $status"
                 page_view_loading_check $<TARGET_FILE:page_view_loading_check>)
set_tests_properties(shell_window.PageViewBesideTheProgram shell_window.PageViewMissing PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS window)
