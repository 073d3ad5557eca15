# What `cmake --install` puts where, beyond the programs' own install(TARGETS) rules: the
# desktop entries, icons (scalable and fixed sizes), manual pages, the session-bus interface
# description, the AppStream metainfo, the package's copyright and changelog, and an autostart
# entry that users opt into by copying it (Setup's "Start Quillvane when I log in" writes one).
# Quilltape's pieces follow when its program is part of the tree.
set(QV_GENERATED_DATA ${PROJECT_BINARY_DIR}/generated/data)
set(QV_ICON_SIZES 48 64 128)
set(QV_MAINTAINER "Quillvane developers <developers@quillvane.example.org>")
file(MAKE_DIRECTORY ${QV_GENERATED_DATA})

# qv_install_icon(NAME SVG): the SVG as the scalable icon NAME and a PNG per fixed size.
function(qv_install_icon name svg)
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${name}.svg)
    foreach(size ${QV_ICON_SIZES})
        set(png ${QV_GENERATED_DATA}/icons/${size}/${name}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_GENERATED_DATA}/icons/${size}
            COMMAND qv-render-icon ${svg} ${size} ${png}
            DEPENDS qv-render-icon ${svg}
            COMMENT "Drawing the ${size} px icon ${name}.png")
        list(APPEND pngs ${png})
        install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(qv_icon_${name} ALL DEPENDS ${pngs})
endfunction()

# qv_install_man_page(PAGE): man/PAGE compressed as Debian keeps manual pages, its header
# naming the project version.
function(qv_install_man_page page)
    set(gz ${QV_GENERATED_DATA}/man/${page}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_GENERATED_DATA}/man
        COMMAND sed -E "1s/\"Quillvane [0-9.]+\"/\"Quillvane ${PROJECT_VERSION}\"/"
                ${PROJECT_SOURCE_DIR}/man/${page} | gzip -9nc > ${gz}
        DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
        COMMENT "Compressing the manual page ${page}")
    string(MAKE_C_IDENTIFIER ${page} target)
    add_custom_target(qv_man_${target} ALL DEPENDS ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(FILES ${PROJECT_SOURCE_DIR}/data/quillvane.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
qv_install_icon(quillvane ${PROJECT_SOURCE_DIR}/src/shell/ui/icons/tray_ico.svg)
foreach(page quillvane.1 quillvane-cli.1 qvmsg.1)
    qv_install_man_page(${page})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/dbus/org.quillvane.Quillvane1.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)
install(FILES ${PROJECT_SOURCE_DIR}/completion/quillvane-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillvane-cli)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/quillvane-autostart.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quillvane/autostart RENAME quillvane.desktop)

configure_file(${PROJECT_SOURCE_DIR}/data/package/org.quillvane.Quillvane.metainfo.xml.in
    ${QV_GENERATED_DATA}/org.quillvane.Quillvane.metainfo.xml @ONLY)
install(FILES ${QV_GENERATED_DATA}/org.quillvane.Quillvane.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

execute_process(COMMAND date -u -R -d "${QV_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE QV_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/data/package/changelog.in ${QV_GENERATED_DATA}/changelog
    @ONLY)
execute_process(COMMAND gzip -9nc ${QV_GENERATED_DATA}/changelog
    OUTPUT_FILE ${QV_GENERATED_DATA}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright ${QV_GENERATED_DATA}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillvane)

if(TARGET quilltape)
    # Installing a target twice (should its own folder do it too) puts the same file there.
    install(TARGETS quilltape)
    install(FILES ${PROJECT_SOURCE_DIR}/data/quilltape.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    qv_install_icon(quilltape ${PROJECT_SOURCE_DIR}/data/icons/quilltape.svg)
    qv_install_man_page(quilltape.1)
endif()
