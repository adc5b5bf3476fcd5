# Installing braxo-desk and packaging it. On Linux: the program, its desktop entry, its icons in
# the hicolor theme and its manual page, packed by CPack into a Debian package whose
# dependencies dpkg-shlibdeps reads from the libraries the program links. On Apple: braxo-desk
# is the BraxoDesk.app bundle with the Info.plist of app/macos (the capture permission texts).
include(GNUInstallDirs)

set(braxo_app_dir "${PROJECT_SOURCE_DIR}/app")

if(APPLE)
  # The bundle icon is made from the PNG icons by the system's iconutil.
  set(iconset "${CMAKE_CURRENT_BINARY_DIR}/icon.iconset")
  set(icns "${CMAKE_CURRENT_BINARY_DIR}/icon.icns")
  add_custom_command(OUTPUT "${icns}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${iconset}"
    COMMAND ${CMAKE_COMMAND} -E copy "${braxo_app_dir}/icons/32x32.png" "${iconset}/icon_32x32.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${braxo_app_dir}/icons/128x128.png" "${iconset}/icon_128x128.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${braxo_app_dir}/icons/128x128@2x.png" "${iconset}/icon_128x128@2x.png"
    COMMAND iconutil -c icns -o "${icns}" "${iconset}"
    DEPENDS "${braxo_app_dir}/icons/32x32.png" "${braxo_app_dir}/icons/128x128.png" "${braxo_app_dir}/icons/128x128@2x.png")
  target_sources(braxo-desk PRIVATE "${icns}")
  set_source_files_properties("${icns}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  set_target_properties(braxo-desk PROPERTIES
    MACOSX_BUNDLE TRUE
    OUTPUT_NAME BraxoDesk
    MACOSX_BUNDLE_INFO_PLIST "${braxo_app_dir}/macos/Info.plist")
  install(TARGETS braxo-desk BUNDLE DESTINATION .)
  return()
endif()

set(braxo_installed_program braxo-desk)
if(TARGET braxo-desk-packaged)
  set(braxo_installed_program braxo-desk-packaged)
endif()
install(TARGETS ${braxo_installed_program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${braxo_app_dir}/linux/braxo-desk.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The 256 pixel icon is the bundle's 128x128@2x.
foreach(size 16 24 32 48 64 128 256)
  set(file "${size}x${size}.png")
  if(size EQUAL 256)
    set(file "128x128@2x.png")
  endif()
  install(FILES "${braxo_app_dir}/icons/${file}"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME braxo-desk.png)
endforeach()

# Manual pages are installed compressed; the archive carries no time stamp (-n), so packages
# built from the same sources are the same.
set(manual "${CMAKE_CURRENT_BINARY_DIR}/braxo-desk.1.gz")
add_custom_command(OUTPUT "${manual}"
  COMMAND gzip -9n -c "${braxo_app_dir}/linux/braxo-desk.1" > "${manual}"
  DEPENDS "${braxo_app_dir}/linux/braxo-desk.1")
add_custom_target(braxo-desk-manual DEPENDS "${manual}")
add_dependencies(${braxo_installed_program} braxo-desk-manual)
install(FILES "${manual}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# `cpack` installs what was built without building everything first (tests, benchmarks and
# the harness stay out of a package build).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE PARENT_SCOPE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME braxo-desk)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Braxo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BraxoDesk desktop client")
set(CPACK_PACKAGE_DESCRIPTION "The desktop client of the Braxo collaboration workspace: chat with calls and
screen sharing, internal mail, drive, calendar, whiteboards and notes, in
Persian. It keeps every organization the user signed in to and watches up to
20 of them in the background for notifications and calls.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "BraxoDesk developers <desk@braxo.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://braxo.com")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program starts or loads rather than links comes through the libraries' own
# dependency data: the web engine's page process (libqt6webenginecore6-bin, named by
# libqt6webenginecore6's symbols) and the screen's platform plugin (in libqt6gui6).
# scripts/check-package checks both.
# Opening saved files (xdg-open), a keyring for the sign-in sessions, and Wayland sessions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gnome-keyring | kwalletmanager | keepassxc, qt6-wayland")
include(CPack)
