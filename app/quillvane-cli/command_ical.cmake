# "export --ics" and "import --ics": tasks and To Do items as iCalendar, through qv_ical.
target_sources(quillvane-cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/command_export.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command_import.cpp)
target_link_libraries(quillvane-cli PRIVATE qv_ical)
