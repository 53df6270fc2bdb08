# Tests of the plan controller, its statistics and the formula parser.
k3_add_test(plan_controller_tests
  SOURCES
    controller_line_builder_test.cpp
    controller_formula_parser_test.cpp
    controller_statistics_test.cpp
    controller_plan_controller_test.cpp
  LIBS k3_plan_controller)
