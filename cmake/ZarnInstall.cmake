# Where `cmake --install` puts the program and its files, and the Debian package made from them
# (scripts/package). The installed program finds its data in ../share/zarncam beside its bin folder;
# a program started from the build folder finds the same files in the build folder.

set(ZARN_DATA_DIR share/zarncam)
set(ZARN_SOURCE_DATA ${CMAKE_SOURCE_DIR}/data)

install(TARGETS zarncam-cli RUNTIME DESTINATION bin)
if(TARGET zarncam)
  install(TARGETS zarncam RUNTIME DESTINATION bin)
  # The command-line tool's picture reader is a private module, not a library for others.
  install(TARGETS zarn_pictures LIBRARY DESTINATION lib/zarncam)
  install(FILES ${ZARN_SOURCE_DATA}/zarncam.desktop DESTINATION share/applications)
  install(FILES ${ZARN_SOURCE_DATA}/zarncam.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${ZARN_SOURCE_DATA}/zarncam.svg DESTINATION share/icons/hicolor/scalable/mimetypes
          RENAME application-x-zarncam-job.svg)
  install(FILES ${ZARN_SOURCE_DATA}/zarncam-mime.xml DESTINATION share/mime/packages RENAME zarncam.xml)
endif()
if(ZARN_FONT_FILE)
  install(FILES ${ZARN_FONT_FILE} DESTINATION ${ZARN_DATA_DIR})
endif()
install(DIRECTORY ${ZARN_SOURCE_DATA}/starter ${ZARN_SOURCE_DATA}/help DESTINATION ${ZARN_DATA_DIR})

# The same files beside the built program, so that the help, the starter files and the icon are found
# when it runs from the build folder.
foreach(file help/index.html starter/Zarncam.cfg starter/TOOLLIST.LS2 zarncam.svg)
  configure_file(${ZARN_SOURCE_DATA}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarncam)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZarnCam")
set(CPACK_PACKAGE_CONTACT "ZarnCam developers <zarncam@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Layout program for CNC routers, plasma cutters and lasers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Imports drawings (DXF, HPGL, G-code, Excellon, EPS/AI, bitmaps), sorts them into layers with depth,\n tool and feeds, orders the contours and writes router files or G-code. Includes zarncam-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zarncam.invalid/")
# The libraries come from dpkg-shlibdeps; the platform plugin (X11, Wayland) and the SVG image
# reader (the window icon) are plugins that no binary links, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installed program starts, and the package holds what it must. Both run the real install from
# this build folder, so they come after every target is built.
if(ZARN_TESTS AND TARGET zarncam)
  add_test(NAME install_smoke
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_smoke.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME package_contents COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package_contents.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_smoke package_contents PROPERTIES TIMEOUT 300 LABELS install)
  set_tests_properties(install_smoke PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
