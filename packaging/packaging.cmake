# What `cmake --install` puts where, and the Debian package CPack makes of it.
# Included from the top-level list file, after every target is defined.

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tolvane_parts_module
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${TOLVANE_INSTALLED_PARTS_SUBDIR})
# The command line comes with its own folder; the package ships it when it is built.
if(TARGET tolvane-cli)
  install(TARGETS tolvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/tolvane-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(DIRECTORY ${TOLVANE_PATTERN_DIR}/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/${TOLVANE_INSTALLED_PATTERN_SUBDIR})
# The documentation keeps the repository's layout, so the README's links to
# docs/ hold; the example model comes with it.
set(TOLVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tolvane)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${TOLVANE_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/examples
  DESTINATION ${TOLVANE_DOC_DIR})

# The icon theme gets the bitmaps the build drew for the program's resource
# (dialogs/CMakeLists.txt), plus the drawing itself.
foreach(size ${TOLVANE_ICON_SIZES})
  install(FILES ${TOLVANE_ICON_PNG_DIR}/${size}/${TOLVANE_ICON_NAME}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TOLVANE_ICON_SVG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TOLVANE_ICON_NAME}.svg)

set(TOLVANE_APP_ID org.tolvane.Tolvane)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tolvane.desktop.in
  ${CMAKE_CURRENT_BINARY_DIR}/tolvane.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${TOLVANE_APP_ID}.metainfo.xml.in
  ${CMAKE_CURRENT_BINARY_DIR}/${TOLVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tolvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TOLVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Packing reuses what the last build made instead of checking every target
# again; the test command builds first (see tools/package_check.sh).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "Tolvane developers")
set(CPACK_PACKAGE_CONTACT "Tolvane developers <tolvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
