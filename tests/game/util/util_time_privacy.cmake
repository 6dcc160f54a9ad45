# Network time (the SNTP client against our loopback server) and the masking of personal data.
klotski_test(util_time_privacy_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sntp_client_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/personal_data_test.cpp
  DEPS engine_core klotski_util klotski_sntp_service)
