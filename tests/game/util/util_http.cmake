# The game's HTTP client.
klotski_test(util_http_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client_test.cpp
  DEPS klotski_util engine_core PkgConfig::HTTPLIB)
