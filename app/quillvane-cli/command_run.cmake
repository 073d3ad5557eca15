# The "run" command: a script file through the script runner on the real desktop.
target_sources(quillvane-cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/command_run.cpp)
target_link_libraries(quillvane-cli PRIVATE qv_script qv_shell qv_messaging qv_messaging_ui
    qv_platform_keychain qv_platform_qt
    qv_platform_session qv_platform_process qv_platform_dbus Qt6::Widgets)
