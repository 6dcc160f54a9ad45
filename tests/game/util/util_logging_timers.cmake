# Logging, deferred tasks, timers and time control.
klotski_test(util_logging_timers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logger_helper_test.cpp
  DEPS klotski_util PkgConfig::HTTPLIB)
