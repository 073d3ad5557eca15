# What `cmake --install` puts where, beyond the programs' own install(TARGETS) rules: the
# desktop entries, icons, manual pages, the session-bus interface description and the bash
# completion of quillvane-cli (loaded on demand by bash-completion, under the command's name). Quilltape's
# pieces follow when its program is part of the tree.
install(FILES ${PROJECT_SOURCE_DIR}/data/quillvane.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/shell/ui/icons/tray_ico.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME quillvane.svg)
install(FILES ${PROJECT_SOURCE_DIR}/man/quillvane.1 ${PROJECT_SOURCE_DIR}/man/quillvane-cli.1
    ${PROJECT_SOURCE_DIR}/man/qvmsg.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/dbus/org.quillvane.Quillvane1.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)
install(FILES ${PROJECT_SOURCE_DIR}/completion/quillvane-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillvane-cli)

if(TARGET quilltape)
    # Installing a target twice (should its own folder do it too) puts the same file there.
    install(TARGETS quilltape)
    install(FILES ${PROJECT_SOURCE_DIR}/data/quilltape.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quilltape.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PROJECT_SOURCE_DIR}/man/quilltape.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
