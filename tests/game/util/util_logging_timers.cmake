# Logging, deferred tasks, timers and time control.
klotski_test(util_logging_timers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logger_helper_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/keyed_priority_queue_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/timer_manager2_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/time_ctrl_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/count_timer_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/debug_ex_test.cpp
  DEPS engine_core klotski_util PkgConfig::HTTPLIB)
if(TARGET util_logging_timers_tests)
  # The child process of the exit test.
  klotski_executable(util_logger_exit_helper
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/logger_exit_helper.cpp
    DEPS engine_core klotski_util)
  add_dependencies(util_logging_timers_tests util_logger_exit_helper)
  target_compile_definitions(util_logging_timers_tests PRIVATE
    LOGGER_EXIT_HELPER="$<TARGET_FILE:util_logger_exit_helper>")
endif()
