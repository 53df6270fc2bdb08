# The plan controller, its statistics text, the formula parser and the replay without a window,
# on top of the plan engine.
add_library(k3_plan_controller
  line_builder.cpp
  formula_parser.cpp
  plan_statistics.cpp
  plan_controller.cpp
  plan_replay.cpp
)
target_link_libraries(k3_plan_controller PUBLIC k3_plan k3_draws k3_platform k3_common)
