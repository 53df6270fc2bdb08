# k3replay: replays a saved draw history through the plan engine and prints the plan box text.
add_library(k3_replay
  k3replay/replay_options.cpp
  k3replay/replay_run.cpp
)
target_link_libraries(k3_replay PUBLIC k3_stats k3_plan_controller k3_command_line k3_common)

add_executable(k3replay k3replay/main.cpp)
target_link_libraries(k3replay PRIVATE k3_replay k3_common)
install(TARGETS k3replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
