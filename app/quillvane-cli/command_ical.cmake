# "export --ics" and "import --ics": tasks and To Do items as iCalendar, through libical.
pkg_check_modules(QV_CLI_ICAL REQUIRED IMPORTED_TARGET libical)
target_sources(quillvane-cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/command_export.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command_import.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ical_occurrences.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ical_occurrences.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ical_file_reader.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ical_file_reader.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ical_uids.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ical_uids.h)
target_link_libraries(quillvane-cli PRIVATE PkgConfig::QV_CLI_ICAL)
