# Window matching and focus, the key-name table and "Send Keystrokes"; their windows (key list,
# child-text dialogs, window lookup list and form); KEYCODES.TXT beside the program.
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/window_matching.cpp ${CMAKE_CURRENT_SOURCE_DIR}/window_matching.h
    ${CMAKE_CURRENT_SOURCE_DIR}/key_names.cpp ${CMAKE_CURRENT_SOURCE_DIR}/key_names.h
    ${CMAKE_CURRENT_SOURCE_DIR}/send_keys.cpp ${CMAKE_CURRENT_SOURCE_DIR}/send_keys.h
)
target_sources(qv_script_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/child_text_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/child_text_dialog.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/script_keys_viewer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/script_keys_viewer.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/window_lookup_windows.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/window_lookup_windows.h
)
target_link_libraries(qv_script_ui PUBLIC qv_record_list qv_record_form Qt6::PrintSupport)

# KEYCODES.TXT is written from the table itself, into the folder of the quillvane program.
add_executable(qv_write_keycodes
    ${CMAKE_CURRENT_SOURCE_DIR}/write_keycodes.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/key_names.cpp)
target_link_libraries(qv_write_keycodes PRIVATE qv_core)
qv_target_defaults(qv_write_keycodes)
set(QV_KEYCODES_FILE ${PROJECT_BINARY_DIR}/app/quillvane/KEYCODES.TXT)
add_custom_command(OUTPUT ${QV_KEYCODES_FILE}
    COMMAND qv_write_keycodes ${QV_KEYCODES_FILE}
    DEPENDS qv_write_keycodes
    COMMENT "Writing KEYCODES.TXT")
add_custom_target(qv_keycodes_txt ALL DEPENDS ${QV_KEYCODES_FILE})
# Installed under share/quillvane, where the key list window looks when it is not beside the
# program.
install(FILES ${QV_KEYCODES_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/quillvane)
