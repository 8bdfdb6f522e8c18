# What `cmake --install` puts where, and the Debian package `make package` builds (CPack).
#   bin/burrow                                   the game (games/burrow in the Debian package,
#                                                as Debian's policy puts games: the package preset)
#   share/burrow/                                its content (scenes, templates, sounds, ...)
#   share/applications/, share/icons/hicolor/    the menu entry and its icon
#   share/metainfo/                              the AppStream description
#   share/man/man6/burrow.6.gz, share/doc/burrow the manual, changelog and copyright
# The installed game finds share/burrow beside its bin/ folder (app/content_dir.h).
include(GNUInstallDirs)

set(BURROW_APP_ID io.github.burrow_game.Burrow)
set(BURROW_RELEASE_DATE 2026-12-25)
set(BURROW_RELEASE_DATE_RFC2822 "Fri, 25 Dec 2026 00:00:00 +0000")
set(BURROW_MAINTAINER "Burrow developers <burrow@example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")

set(pkg_src ${CMAKE_SOURCE_DIR}/packaging/linux)
set(pkg_out ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS burrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${BURROW_CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/burrow)
install(FILES ${pkg_src}/burrow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${pkg_src}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${pkg_src}/${BURROW_APP_ID}.metainfo.xml.in
               ${pkg_out}/${BURROW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pkg_out}/${BURROW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual and the changelog go compressed, without a name or time stamp in the gzip header,
# so that two builds make the same bytes.
configure_file(${pkg_src}/burrow.6 ${pkg_out}/burrow.6 @ONLY)
configure_file(${pkg_src}/changelog.in ${pkg_out}/changelog @ONLY)
foreach(doc burrow.6 changelog)
  add_custom_command(OUTPUT ${pkg_out}/${doc}.gz
                     COMMAND sh -c "gzip -9n -c '${pkg_out}/${doc}' > '${pkg_out}/${doc}.gz'"
                     DEPENDS ${pkg_out}/${doc} VERBATIM)
endforeach()
add_custom_target(burrow_docs ALL DEPENDS ${pkg_out}/burrow.6.gz ${pkg_out}/changelog.gz)
install(FILES ${pkg_out}/burrow.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg_out}/changelog.gz ${pkg_src}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/burrow)

# The Debian package. Its library dependencies come from dpkg-shlibdeps (the run-time packages of
# the libraries the executable links); what it loads otherwise is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME burrow)
set(CPACK_PACKAGE_VENDOR "The Burrow developers")
set(CPACK_PACKAGE_CONTACT "${BURROW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dig out of a prison cell under the guard's nose")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A first-person game about a prisoner digging through the floor of his cell.
Dig the floor block by block, carry the dirt to the toilet a handful at a
time, collect what is buried down there, sell it to the guard for paper rolls
and buy better shovels. Keep the rug down and the dirt pile gone when the
guard comes to the door.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The CJK font the painter looks up among the system fonts; OpenGL, which libepoxy opens at run
# time; and a GL driver for the window (the headless game needs none).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
