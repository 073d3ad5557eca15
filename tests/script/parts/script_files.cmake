# Script files: line format, column mapping, reading and appending files.
qv_add_test(script_file_format_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_file_format_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(script_file_io_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_file_io_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(script_files_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_files_test.cpp
    LIBS qv_script GTest::gtest_main)
