# Event log: the log file writer, the stepwise reader and search of the viewer, and ViewLog.
target_sources(qv_messaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/event_log_file.cpp ${CMAKE_CURRENT_SOURCE_DIR}/event_log_file.h
    ${CMAKE_CURRENT_SOURCE_DIR}/log_file_reader.cpp ${CMAKE_CURRENT_SOURCE_DIR}/log_file_reader.h
    ${CMAKE_CURRENT_SOURCE_DIR}/log_search.cpp ${CMAKE_CURRENT_SOURCE_DIR}/log_search.h
)
