# What `cmake --install` puts where (GNUInstallDirs), and the .deb and .tar.gz packages.
# The desktop files under packaging/ are written by hand; the icons come from tools/gen_icon.py
# (kept in assets/icon/); the man page is built from its scdoc source.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(app_id com.vantor.addons)
set(pkg ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS vantor-addons RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VANTOR_ASSETS_INSTALL_DIR})
install(FILES ${pkg}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/vantor-addons.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/${app_id}-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/${app_id}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The man page, gzipped without a timestamp so that builds are reproducible.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man ${CMAKE_BINARY_DIR}/man/vantor-addons.1.gz)
add_custom_command(OUTPUT ${man}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  # Not a pipe: scdoc stops at a mistake in the source, and the build must stop with it.
  COMMAND sh -c "'${SCDOC}' < '${pkg}/vantor-addons.1.scd' > '${CMAKE_BINARY_DIR}/man/vantor-addons.1' && '${GZIP}' -9n < '${CMAKE_BINARY_DIR}/man/vantor-addons.1' > '${man}'"
  DEPENDS ${pkg}/vantor-addons.1.scd
  COMMENT "Building the man page"
  VERBATIM)
add_custom_target(manpage ALL DEPENDS ${man})
install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants its copyright file and a changelog in the package's doc folder; other systems get
# the licence and the README there too.
set(doc ${CMAKE_INSTALL_DATADIR}/doc/vantor-addons)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "'${GZIP}' -9n < '${pkg}/changelog' > '${changelog}'"
  DEPENDS ${pkg}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${pkg}/copyright ${changelog} DESTINATION ${doc})

set(CPACK_PACKAGE_NAME vantor-addons)
set(CPACK_PACKAGE_VENDOR "vantor-addons developers")
set(CPACK_PACKAGE_CONTACT "vantor-addons developers <developers@vantor-addons.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of add-ons for a block-building game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Browse add-ons for a block-building game (texture packs, furniture, biomes,\n"
  "companions...) with their descriptions and supported game versions, and\n"
  "install them into the game as the community launcher runs it on Linux, or\n"
  "save them to import by hand.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vantor-addons.example.org/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section for games, which live in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are found through fontconfig; DejaVu is the face the layout is drawn for. xdg-utils
# opens links and hands add-ons to the game. libcurl is opened at run time, so the shared
# library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, xdg-utils, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
# No maintainer scripts: the MIME database, the desktop database and the icon cache are
# refreshed by the dpkg triggers of shared-mime-info, desktop-file-utils and the icon theme.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The .deb installs under /usr (its generator's default) and keeps Debian's file name; the
# tarball unpacks to one folder with bin/ and share/ that runs from wherever it is put.
set(CPACK_PACKAGE_FILE_NAME vantor-addons-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
include(CPack)
