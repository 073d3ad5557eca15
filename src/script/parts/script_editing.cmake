# Script item editing: the script list's operations (numbering, reordering, copies, deletes
# with renumbering) and the item form's rules, headless; their windows.
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/script_list.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_list.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_item_editor.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/script_item_editor.h
)
