# Event log: the log file writer, the viewer's reader and search, and the View Log window.
qv_add_test(messaging_event_log_tests LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/event_log_file_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/log_search_test.cpp
    LIBS qv_messaging GTest::gtest_main)
qv_add_test(messaging_view_log_tests LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/view_log_test.cpp
    LIBS qv_messaging_ui Qt6::Test)
