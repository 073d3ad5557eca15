# Script item editing: the list operations and the item form's rules without windows.
qv_add_test(script_editing_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_list_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/script_item_editor_test.cpp
    LIBS qv_script GTest::gtest_main)
