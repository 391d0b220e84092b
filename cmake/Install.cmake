# Installing: the program in bin/, the authored assets and the painted and synthesised resources
# in share/murkwell/ (the program finds them from its own location), the desktop entry, the
# icons and the AppStream metainfo. `cpack -G DEB` makes a Debian package of the same tree.
include(GNUInstallDirs)

install(TARGETS murkwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${MURKWELL_ASSETS_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/murkwell/assets
        PATTERN "README.md" EXCLUDE)
install(DIRECTORY "${MURKWELL_GENERATED_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/murkwell/generated
        PATTERN "*.stamp" EXCLUDE
        PATTERN "*.tmp" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/org.murkwell.Murkwell.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file("${CMAKE_SOURCE_DIR}/packaging/org.murkwell.Murkwell.metainfo.xml"
               "${CMAKE_BINARY_DIR}/packaging/org.murkwell.Murkwell.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/org.murkwell.Murkwell.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(TARGET murkwell_icons)
  foreach(size 16 24 32 48 64 128 256 512)
    install(FILES "${CMAKE_BINARY_DIR}/icons/${size}x${size}/murkwell.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME murkwell)
set(CPACK_PACKAGE_VENDOR "Murkwell")
set(CPACK_PACKAGE_CONTACT "Murkwell developers <murkwell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A fish-eat-fish arcade game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
find_program(MURKWELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MURKWELL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # SDL_mixer is opened at run time, so the program's own links don't name it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0, libsqlite3-0, libbox2d2")
endif()
include(CPack)
