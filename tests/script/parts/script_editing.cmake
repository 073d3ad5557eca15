# Script item editing: the list operations and the item form's rules without windows.
qv_add_test(script_editing_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_list_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/script_item_editor_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(script_editing_ui_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_editing_ui_test.cpp
    LIBS qv_script_ui)
qv_add_test(script_editing_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_editing_desktop_test.cpp
    LIBS qv_script_ui qv_task_forms qv_messaging qv_platform_session qv_platform_process
         qv_platform_dbus)
target_compile_definitions(script_editing_desktop_test
    PRIVATE QV_TARGET_WINDOW_PATH="$<TARGET_FILE:qv_target_window>")
add_dependencies(script_editing_desktop_test qv_target_window)
