# Script values (ValueList, "Set Value", "If Value...") and "File Actions".
# GLOBAL: the imported target must be visible wherever qv_script is linked.
pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET GLOBAL muparser)
target_sources(qv_script PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/value_list.cpp ${CMAKE_CURRENT_SOURCE_DIR}/value_list.h
    ${CMAKE_CURRENT_SOURCE_DIR}/file_actions.cpp ${CMAKE_CURRENT_SOURCE_DIR}/file_actions.h
)
target_link_libraries(qv_script PRIVATE PkgConfig::MUPARSER)
