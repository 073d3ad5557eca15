# Script item editing: the script list's operations (numbering, reordering, copies, deletes
# with renumbering) and the item form's rules, headless; their windows.
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/script_list.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_list.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_action_pages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/script_action_pages.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_help_texts.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_item_editor.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/script_item_editor.h
)
target_sources(qv_script_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/script_windows.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/script_item_fields.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/script_item_fields.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/update_scripting.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/update_scripting.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/browse_script.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/browse_script.h
)
target_link_libraries(qv_script_ui PUBLIC qv_record_list qv_record_form)
