# Message windows on a real store, with the real task monitor and the process probe standing
# in for the external message program; the external message program's own window.
qv_add_test(message_windows_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/message_windows_test.cpp
    LIBS qv_messaging_ui qv_schedule qv_platform_process)
target_compile_definitions(message_windows_test PRIVATE
    QV_PROCESS_PROBE="$<TARGET_FILE:qv_process_probe>")
add_dependencies(message_windows_test qv_process_probe)
qv_add_test(external_message_window_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/external_message_window_test.cpp
    LIBS qvmsg_window qv_messaging)
target_compile_definitions(external_message_window_test PRIVATE
    QVMSG_PROGRAM="$<TARGET_FILE:qvmsg>")
add_dependencies(external_message_window_test qvmsg)
qv_add_test(due_task_end_to_end_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/due_task_end_to_end_test.cpp
    LIBS qv_messaging_ui qv_schedule qv_platform_process)
target_compile_definitions(due_task_end_to_end_test PRIVATE
    QV_PROCESS_PROBE="$<TARGET_FILE:qv_process_probe>")
add_dependencies(due_task_end_to_end_test qv_process_probe)
