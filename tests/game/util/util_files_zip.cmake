# File, text, zlib/zip and injection utilities.
klotski_test(util_files_zip_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zlib_util_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/zip_helper_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/string_tools_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/common_util_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tools_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/file_util_new_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stale_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/object_pool_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/injection_test.cpp
  DEPS engine_core klotski_util ZLIB::ZLIB ${MINIZIP_LIBRARY})
