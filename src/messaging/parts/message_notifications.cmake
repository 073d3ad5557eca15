# Due messages as desktop notifications, with the message window's actions.
target_sources(qv_messaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/message_notifications.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/message_notifications.h
)
