# The "store" command: where the data folder keeps its main store.
target_sources(quillvane-cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/command_store.cpp)
