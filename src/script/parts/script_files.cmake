# Script files (.qvs): the line format and column mapping, reading and appending files,
# export, import, delete and copy of a task's script items.
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/script_file_format.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_file_format.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_file_io.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_file_io.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_progress.h
    ${CMAKE_CURRENT_SOURCE_DIR}/script_files.cpp ${CMAKE_CURRENT_SOURCE_DIR}/script_files.h
)
target_link_libraries(qv_script PUBLIC qv_store)
