# Due messages as desktop notifications: the real program against a recording notification
# server on the test desktop's session bus.
qv_add_test(desktop_notifications_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desktop_notifications_test.cpp
    LIBS qv_test_core_main qv_core qv_store Qt6::Core)
target_compile_definitions(desktop_notifications_test PRIVATE
    QUILLVANE_BINARY="$<TARGET_FILE:quillvane>" QUILLVANE_CLI_BINARY="$<TARGET_FILE:quillvane-cli>"
    QV_NOTIFICATION_SERVER="$<TARGET_FILE:qv_notification_server>")
add_dependencies(desktop_notifications_test quillvane quillvane-cli qv_notification_server)
# The alarm repeat while a notification is up: the real task monitor and notifier on a fake
# clock, against the same server, which answers when the test says the user acts.
qv_add_test(notification_alarm_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/notification_alarm_test.cpp
    LIBS qv_messaging_ui qv_schedule qv_platform_process qv_platform_dbus)
target_compile_definitions(notification_alarm_test PRIVATE
    QV_NOTIFICATION_SERVER="$<TARGET_FILE:qv_notification_server>")
add_dependencies(notification_alarm_test qv_notification_server)
