# Message windows: the rules (slots copy, log entry, alarm repeat, snooze, To Do, external
# message program) and the windows the task monitor hands due messages to.
target_sources(qv_messaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/message_rules.cpp ${CMAKE_CURRENT_SOURCE_DIR}/message_rules.h
    ${CMAKE_CURRENT_SOURCE_DIR}/message_window_count.h
)
target_link_libraries(qv_messaging PUBLIC qv_schedule qv_script qv_store)
target_sources(qv_messaging_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/message_window.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/message_window.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/message_windows.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/message_windows.h
)
target_link_libraries(qv_messaging_ui PUBLIC qv_window_placement)
