# The updater program under Wine in Xvfb: the programs that play the old and the new version,
# one that occupies a file and one that reads and answers a message box, and the run itself.
add_executable(k3_update_fake_client fake_client_win32.cpp)
target_link_libraries(k3_update_fake_client PRIVATE k3_update k3_embedded_updater shell32 k3_common)
# Named as the program file the updater replaces; it lives in a folder of its own.
set_target_properties(k3_update_fake_client PROPERTIES OUTPUT_NAME "澜星吉林快三平刷独胆计划"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fake_client)
add_executable(k3_update_new_version new_version_win32.cpp)
target_link_libraries(k3_update_new_version PRIVATE k3_common)
add_executable(k3_file_holder file_holder_win32.cpp)
target_link_libraries(k3_file_holder PRIVATE shell32 k3_common)
add_executable(k3_message_box_reader WIN32 message_box_reader_win32.cpp)
target_link_libraries(k3_message_box_reader PRIVATE k3_platform shell32 k3_common)

add_test(NAME updater_self_update_wine
         COMMAND xvfb-run -a python3 ${CMAKE_CURRENT_SOURCE_DIR}/windows_self_update_test.py
                 $<TARGET_FILE:k3_update_fake_client> $<TARGET_FILE:k3_update_new_version>
                 $<TARGET_FILE:k3_updater> ${CMAKE_BINARY_DIR}/updater/embedded_updater_image.exe
                 $<TARGET_FILE:k3_file_holder> $<TARGET_FILE:k3_message_box_reader>)
set_tests_properties(updater_self_update_wine PROPERTIES LABELS wine TIMEOUT 120 FIXTURES_REQUIRED wine_prefix
                     ENVIRONMENT_MODIFICATION
                     "WINEPREFIX=set:${K3_WINE_PREFIX};WINEDEBUG=set:-all;WINEDLLOVERRIDES=set:mscoree,mshtml=d;LC_ALL=set:C.UTF-8")
