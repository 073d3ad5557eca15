# Event log: the log file writer, the stepwise reader and search of the viewer, and ViewLog.
target_sources(qv_messaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/event_log_file.cpp ${CMAKE_CURRENT_SOURCE_DIR}/event_log_file.h
    ${CMAKE_CURRENT_SOURCE_DIR}/log_file_reader.cpp ${CMAKE_CURRENT_SOURCE_DIR}/log_file_reader.h
    ${CMAKE_CURRENT_SOURCE_DIR}/log_search.cpp ${CMAKE_CURRENT_SOURCE_DIR}/log_search.h
)
target_sources(qv_messaging_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/view_log.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/view_log.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/view_log_print.cpp
)
target_link_libraries(qv_messaging_ui PUBLIC qv_window_placement Qt6::PrintSupport)
