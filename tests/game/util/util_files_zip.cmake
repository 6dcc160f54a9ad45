# File, text, zlib/zip and injection utilities.
klotski_test(util_files_zip_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zlib_util_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/zip_helper_test.cpp
  DEPS klotski_util ZLIB::ZLIB ${MINIZIP_LIBRARY})
