# Due messages as desktop notifications: the real program against a recording notification
# server on the test desktop's session bus.
qv_add_test(desktop_notifications_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desktop_notifications_test.cpp
    LIBS qv_core qv_store Qt6::Core)
target_compile_definitions(desktop_notifications_test PRIVATE
    QUILLVANE_BINARY="$<TARGET_FILE:quillvane>" QUILLVANE_CLI_BINARY="$<TARGET_FILE:quillvane-cli>"
    QV_NOTIFICATION_SERVER="$<TARGET_FILE:qv_notification_server>")
add_dependencies(desktop_notifications_test quillvane quillvane-cli qv_notification_server)
