# Installing the desktop app on Linux: the menu entry, icons and software-centre metadata next to
# the program (its rule is in src/hosts/gtk), and a DEB package built by CPack.
#
# Only `orvane` and the files below have install rules. The stand-in service, the browser host,
# the tests and the benchmarks are tools of the build folder and have none, so neither
# `cmake --install` nor the package carries them; the package test lists the exact files.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TARGET orvane)
  return()
endif()

include(GNUInstallDirs)

set(ORVANE_APP_ID online.orvanehq.desktop)
set(ORVANE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(ORVANE_ICON_SVG ${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.svg)

install(FILES ${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ORVANE_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${ORVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Menus and panels pick the PNG of the size they draw; the PNGs are rendered from the one SVG.
find_program(ORVANE_RSVG_CONVERT rsvg-convert)
if(ORVANE_RSVG_CONVERT)
  set(icon_files)
  foreach(size 16 24 32 48 64 128 256 512)
    set(icon_dir ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size})
    set(icon ${icon_dir}/${ORVANE_APP_ID}.png)
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND ${ORVANE_RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${ORVANE_ICON_SVG}
      DEPENDS ${ORVANE_ICON_SVG}
      VERBATIM)
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND icon_files ${icon})
  endforeach()
  add_custom_target(orvane_icons ALL DEPENDS ${icon_files} COMMENT "Rendering the app icons")
else()
  message(WARNING "rsvg-convert was not found (run scripts/bootstrap): only the SVG icon is installed")
endif()

# The DEB package: scripts/package builds it into build/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interview assistant with live suggested answers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Orvane listens to a video call's sound during a job interview, writes a running transcript,\n\
notices when the interviewer asks something and shows a suggested answer in a small window that\n\
stays above the call. Around it sits a private workspace for past sessions, resume, jobs, notes\n\
and practice, stored only on this computer.\n\
\n\
Transcription and answers come from the Orvane service and need an Orvane account.\n\
The desktop entry and metadata use the app id online.orvanehq.desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane <support@orvanehq.online>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.orvanehq.online)
# Dependencies are read from the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# No maintainer scripts: installing and removing touch only the files above, never a user's home,
# so removing (or purging) the package leaves ~/.local/share/online.orvanehq.desktop as it was.
# The menu and icon caches are refreshed by the triggers of desktop-file-utils and GTK.
include(CPack)
