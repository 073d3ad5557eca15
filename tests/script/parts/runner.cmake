# The script runner: queue, timing, descriptions, the runner with recording fakes, and a run
# of a real script against the test desktop.
qv_add_test(script_timing_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_timing_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(describe_item_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/describe_item_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(script_runner_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_runner_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/runner_fakes.h
    LIBS qv_script GTest::gtest_main)
qv_add_test(start_script_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/start_script_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/runner_fakes.h
    LIBS qv_script GTest::gtest_main)
