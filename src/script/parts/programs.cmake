# Starting, ending and calling other programs: RunProgram with its desktop-open fallback,
# command-line splitting, the "Start Program", "Close Program" and "DDE" items, and the
# options dialog of "Start Program".
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/command_line.cpp ${CMAKE_CURRENT_SOURCE_DIR}/command_line.h
    ${CMAKE_CURRENT_SOURCE_DIR}/run_program.cpp ${CMAKE_CURRENT_SOURCE_DIR}/run_program.h
    ${CMAKE_CURRENT_SOURCE_DIR}/program_items.cpp ${CMAKE_CURRENT_SOURCE_DIR}/program_items.h
    ${CMAKE_CURRENT_SOURCE_DIR}/task_program_starter.h
)
target_sources(qv_script_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/start_program_advanced.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/start_program_advanced.h
)
