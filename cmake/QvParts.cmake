# qv_add_part_subsystem(<name>): a subsystem folder shared by several parts. Creates
# qv_<name> (logic, no QtWidgets) and qv_<name>_ui (its windows), then includes every
# parts/*.cmake fragment, each listing its own sources and links explicitly.
# A macro, so fragments run in the folder's own scope as if written in its CMakeLists.txt.
macro(qv_add_part_subsystem name)
    file(GLOB _qv_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/parts/*.cmake)
    add_library(qv_${name} STATIC)
    add_library(qv_${name}_ui STATIC)
    target_link_libraries(qv_${name} PUBLIC qv_core qv_platform)
    target_link_libraries(qv_${name}_ui PUBLIC qv_${name} qv_platform_qt Qt6::Widgets)
    qv_target_defaults(qv_${name})
    qv_target_defaults(qv_${name}_ui)
    foreach(_qv_part ${_qv_parts})
        include(${_qv_part})
    endforeach()
endmacro()

# qv_include_test_parts(): includes every parts/*.cmake test fragment of the folder.
macro(qv_include_test_parts)
    file(GLOB _qv_test_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/parts/*.cmake)
    foreach(_qv_part ${_qv_test_parts})
        include(${_qv_part})
    endforeach()
endmacro()
