# Mail and news against real servers on loopback (aiosmtpd and the NNTP responder of
# mail_servers/, started and stopped by each test).
qv_add_test(mail_sender_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mail_sender_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.h
    LIBS qv_test_core_main qv_messaging)
target_include_directories(mail_sender_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers)
target_compile_definitions(mail_sender_test PRIVATE
    QV_MAIL_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/mail_servers")
# Passwords in the desktop's secret store: gnome-keyring on the test desktop's session bus.
qv_add_test(mail_secrets_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mail_secrets_desktop_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.cpp
    LIBS qv_messaging qv_shell_ui qv_platform_keychain Qt6::DBus)
target_include_directories(mail_secrets_desktop_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers)
target_compile_definitions(mail_secrets_desktop_test PRIVATE
    QV_MAIL_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/mail_servers")
# The real program sends a due task's "Send Email" item to the loopback server.
qv_add_test(mail_program_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mail_program_desktop_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.cpp
    LIBS qv_test_core_main qv_core qv_store Qt6::Core)
target_include_directories(mail_program_desktop_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers)
target_compile_definitions(mail_program_desktop_test PRIVATE
    QV_MAIL_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/mail_servers"
    QUILLVANE_BINARY="$<TARGET_FILE:quillvane>")
add_dependencies(mail_program_desktop_test quillvane)
# The message list and form offscreen, "&Send Now" through aiosmtpd.
qv_add_test(email_messages_ui_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/email_messages_ui_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.cpp
    LIBS qv_messaging_ui)
target_include_directories(email_messages_ui_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers)
target_compile_definitions(email_messages_ui_test PRIVATE
    QV_MAIL_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/mail_servers")
# "quillvane-cli run" sends a script's "Send Email" item to aiosmtpd on loopback.
qv_add_test(mail_cli_run_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mail_cli_run_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.cpp
    LIBS qv_test_core_main qv_store Qt6::Core)
target_include_directories(mail_cli_run_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers)
target_compile_definitions(mail_cli_run_test PRIVATE
    QV_MAIL_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/mail_servers"
    QUILLVANE_CLI_PATH="$<TARGET_FILE:quillvane-cli>")
add_dependencies(mail_cli_run_test quillvane-cli)
# Setup's Email tab fetches the certificate of a loopback server when "Allow" is ticked.
qv_add_test(setup_certificate_ui_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/setup_certificate_ui_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers/loopback_servers.cpp
    LIBS qv_shell_ui qv_messaging)
target_include_directories(setup_certificate_ui_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail_servers)
target_compile_definitions(setup_certificate_ui_test PRIVATE
    QV_MAIL_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/mail_servers")
# The mail types' table of stored texts and the form's layout by type.
qv_add_test(mail_vocabulary_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mail_vocabulary_test.cpp
    LIBS qv_messaging GTest::gtest_main)
