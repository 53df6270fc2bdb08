# The updater program on Windows (the window system and common controls), and the library that
# carries its bytes into the client as a resource of the client's executable.
add_executable(k3_updater WIN32 updater_main_win32.cpp updater_window_win32.cpp)
set_target_properties(k3_updater PROPERTIES OUTPUT_NAME "更新器")
target_link_libraries(k3_updater PRIVATE k3_updater_core comctl32 shell32 k3_common)

# The client writes these bytes out unchanged, so they are the stripped program. The copy has a
# plain name: the resource compiler reads it by name.
set(K3_UPDATER_IMAGE ${CMAKE_CURRENT_BINARY_DIR}/embedded_updater_image.exe)
add_custom_command(
  OUTPUT ${K3_UPDATER_IMAGE}
  COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${K3_UPDATER_IMAGE} $<TARGET_FILE:k3_updater>
  DEPENDS k3_updater
  COMMENT "Stripping the updater program for the client"
  VERBATIM)
# An object library: a resource in a static library would be left out of the executable, since
# nothing refers to it by a symbol.
add_library(k3_embedded_updater OBJECT embedded_updater_win32.cpp embedded_updater.rc)
set_source_files_properties(embedded_updater.rc PROPERTIES OBJECT_DEPENDS ${K3_UPDATER_IMAGE})
target_include_directories(k3_embedded_updater PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(k3_embedded_updater PRIVATE k3_common)
