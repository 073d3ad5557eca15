# The Debian package (`make deb`, or `cpack -G DEB` in the build folder): CPack's DEB generator
# over the same install rules `cmake --install` uses, so the package holds exactly what the
# install does. Dependencies come from the binaries through dpkg-shlibdeps; the parts the
# programs use only when present are Recommends.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scheduler and desktop automation for X11 desktops")
set(CPACK_PACKAGE_DESCRIPTION "Quillvane starts programs, plays keystroke scripts into windows, \
shows\nreminders and sends e-mail on a schedule: once, every few minutes or\nhours, on chosen days \
of the week or month, with holidays and exceptions.\nIt comes with Quilltape (a macro recorder \
and editor), qvmsg (a message\nwindow for scripts) and quillvane-cli (a command line for cron \
users).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quillvane.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: Qt's SVG image plugin, loaded at run time for the
# programs' icons, so no binary links it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
# The accessibility bus (reading other programs' windows), a secret store for mail passwords,
# and curl's TLS backend with the CA certificates for mail over TLS.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "at-spi2-core, gnome-keyring | keepassxc, ca-certificates, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
