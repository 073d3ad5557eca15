# The script runner: the program-wide queue, timing of loaded scripts, the table of actions
# (text, fields, file columns, description, form page and step of each), the tick, the waits
# and conditions, starting script files, item descriptions.
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/script_queue.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_queue.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_queue_entry.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_actions.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_action_table.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/script_action_table.h
    ${CMAKE_CURRENT_SOURCE_DIR}/item_member.h
    ${CMAKE_CURRENT_SOURCE_DIR}/action_descriptions.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/action_descriptions.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_timing.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_timing.h
    ${CMAKE_CURRENT_SOURCE_DIR}/describe_item.cpp ${CMAKE_CURRENT_SOURCE_DIR}/describe_item.h
    ${CMAKE_CURRENT_SOURCE_DIR}/load_task_script.cpp ${CMAKE_CURRENT_SOURCE_DIR}/load_task_script.h
    ${CMAKE_CURRENT_SOURCE_DIR}/start_script.cpp ${CMAKE_CURRENT_SOURCE_DIR}/start_script.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_runner.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_runner.h
    ${CMAKE_CURRENT_SOURCE_DIR}/runner_conditions.cpp ${CMAKE_CURRENT_SOURCE_DIR}/runner_waits.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/runner_task_scripts.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/runner_task_scripts.h
)
target_link_libraries(qv_script PUBLIC qv_store)
