# Mail and news: the request, its MIME text, SMTP through libcurl, NNTP posting on Qt's
# sockets, transcript logs, and SendMailMessage with the body translation.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(qv_messaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_request.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_result.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mail_result.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_message.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mail_message.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_transcript.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mail_transcript.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_protocols.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_certificate.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mail_certificate.h
    ${CMAKE_CURRENT_SOURCE_DIR}/smtp_client.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/nntp_client.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_transmit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_sender.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mail_sender.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_login.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mail_login.h
)
target_link_libraries(qv_messaging PUBLIC qv_script qv_store Qt6::Network CURL::libcurl)
# The certificate check inside libcurl's handshake works on its OpenSSL context.
target_link_libraries(qv_messaging PRIVATE OpenSSL::SSL OpenSSL::Crypto)
target_sources(qv_messaging_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/mail_password_dialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/mail_password_dialog.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/mail_wait_window.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/mail_wait_window.h
)
# The message list and form, on the shared record list and record form.
target_sources(qv_messaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/message_form_rules.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/message_form_rules.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mail_vocabulary.h
)
target_sources(qv_messaging_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/email_messages.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/email_messages.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/update_messages_form.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/update_messages_form.h
)
target_link_libraries(qv_messaging_ui PUBLIC qv_record_list qv_record_form)
