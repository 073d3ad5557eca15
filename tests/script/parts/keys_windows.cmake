# Window matching, key names and SendKeys: logic on a recording desktop, and the whole path into
# a real target window on the test desktop.
qv_add_test(keys_windows_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/key_names_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/send_keys_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/window_matching_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(keys_windows_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/keys_windows_desktop_test.cpp
    LIBS qv_script qv_platform_session qv_desktop_backends GTest::gtest_main)
qv_add_test(keys_windows_ui_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/keys_windows_ui_test.cpp
    LIBS qv_script_ui)
qv_add_test(window_lookup_ui_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/window_lookup_ui_test.cpp
    LIBS qv_script_ui qv_store)
