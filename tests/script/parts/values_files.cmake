# Script values and file actions.
qv_add_test(value_list_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/value_list_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(file_actions_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/file_actions_test.cpp
    LIBS qv_script GTest::gtest_main)
