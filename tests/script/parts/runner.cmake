# The script runner: queue, timing, descriptions, the runner with recording fakes, and a run
# of a real script against the test desktop.
qv_add_test(script_timing_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_timing_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(describe_item_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/describe_item_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/script_actions_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(script_runner_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_runner_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/runner_fakes.h
    LIBS qv_script GTest::gtest_main)
qv_add_test(start_script_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/start_script_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/runner_fakes.h
    LIBS qv_script GTest::gtest_main)
qv_add_test(script_runner_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_runner_desktop_test.cpp
    LIBS qv_script qv_messaging qv_platform_session qv_platform_process qv_platform_dbus
         GTest::gtest_main)
target_compile_definitions(script_runner_desktop_test
    PRIVATE QV_TARGET_WINDOW_PATH="$<TARGET_FILE:qv_target_window>")
add_dependencies(script_runner_desktop_test qv_target_window)
qv_add_test(quillvane_cli_run_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/quillvane_cli_run_test.cpp
    LIBS qv_platform_session Qt6::Core GTest::gtest_main)
target_compile_definitions(quillvane_cli_run_test PRIVATE
    QUILLVANE_CLI_PATH="$<TARGET_FILE:quillvane-cli>"
    QV_TARGET_WINDOW_PATH="$<TARGET_FILE:qv_target_window>"
    QV_REMOTE_DESKTOP_PORTAL="$<TARGET_FILE:qv_remote_desktop_portal>")
add_dependencies(quillvane_cli_run_test quillvane-cli qv_target_window qv_remote_desktop_portal)
qv_add_test(load_task_script_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/load_task_script_test.cpp
    LIBS qv_script GTest::gtest_main)
# Run where the test desktop's X server cannot be reached at all.
qv_add_test(wayland_task_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wayland_task_desktop_test.cpp
    LIBS qv_script qv_platform_session qv_platform_process qv_platform_dbus qv_desktop_backends
         GTest::gtest_main
    RUN_WITH ${PROJECT_SOURCE_DIR}/scripts/without-x-server)
# The action table: one complete row per action, its parts in agreement, a round trip through a
# script file and the descriptions of every row.
qv_add_test(script_action_table_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_action_table_test.cpp
    LIBS qv_script qv_exchange GTest::gtest_main)
# Each action's runner step, by the trace it leaves on recording fakes.
qv_add_test(script_action_steps_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_action_steps_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/runner_fakes.h
    LIBS qv_script GTest::gtest_main)
