# Starting, ending and calling programs: command-line splitting, RunProgram and the program
# items against real processes (the probe program of the process tests).
qv_add_test(command_line_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/command_line_test.cpp
    LIBS qv_script GTest::gtest_main)
qv_add_test(run_program_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/run_program_test.cpp
    LIBS qv_test_core_main qv_script qv_platform_process qv_platform_dbus)
target_compile_definitions(run_program_test PRIVATE
    QV_PROCESS_PROBE="$<TARGET_FILE:qv_process_probe>")
add_dependencies(run_program_test qv_process_probe)
qv_add_test(start_program_advanced_test LABEL ui
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/start_program_advanced_test.cpp
    LIBS qv_script_ui)
qv_add_test(dde_item_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dde_item_test.cpp
    LIBS qv_script qv_platform_process qv_platform_dbus)
target_compile_definitions(dde_item_test PRIVATE QV_BUS_PROBE="$<TARGET_FILE:qv_bus_probe>")
add_dependencies(dde_item_test qv_bus_probe)
qv_add_test(close_program_desktop_test LABEL desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/close_program_desktop_test.cpp
    LIBS qv_test_core_main qv_script qv_platform_process qv_platform_dbus qv_platform_session)
target_compile_definitions(close_program_desktop_test PRIVATE
    QV_TARGET_WINDOW="$<TARGET_FILE:qv_target_window>")
add_dependencies(close_program_desktop_test qv_target_window)
