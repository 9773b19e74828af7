# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in a build folder makes
# quorvane_VERSION_ARCH.deb, installing to /usr whatever prefix the build was
# configured with.

if(WIN32)
  # Windows: `cpack -G ZIP` makes quorvane-tag-VERSION-win64.zip with the
  # program, the README and the licence (the C and C++ runtimes are linked
  # in; winpthreads asks for its notice to go along).
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  set(winpthreads_notice /usr/share/doc/mingw-w64-common/copyright)
  if(EXISTS ${winpthreads_notice})
    install(FILES ${winpthreads_notice} DESTINATION . RENAME MINGW-W64-RUNTIME-NOTICES.txt)
  endif()
  set(CPACK_PACKAGE_NAME quorvane-tag)
  set(CPACK_PACKAGE_VERSION ${QUORVANE_RELEASE})
  set(CPACK_PACKAGE_VENDOR "Quorvane developers")
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

# The documents every Debian package carries.
set(QUORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
execute_process(COMMAND date -u -R -d ${QUORVANE_RELEASE_DATE}
  OUTPUT_VARIABLE QUORVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_SOURCE_DIR}/resources/package/copyright.in
  ${CMAKE_BINARY_DIR}/package/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/package/changelog.in
  ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9nf --keep ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  COMMENT "Compressing the package change log")
add_custom_target(quorvane_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${QUORVANE_DOC_DIR})

# Debian wants a mail address beside the maintainer's name; without a real
# one the package says so to lintian rather than carry a made-up address.
if(NOT QUORVANE_MAINTAINER MATCHES "<[^>@]+@[^>]+>")
  file(WRITE ${CMAKE_BINARY_DIR}/package/lintian-overrides
    "# The maintainer has no mail address to give, here nor in the change\n"
    "# log's trailer lines.\n"
    "quorvane: malformed-contact Maintainer *\n"
    "quorvane: syntax-error-in-debian-changelog *\n")
  install(FILES ${CMAKE_BINARY_DIR}/package/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvane)
endif()

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${QUORVANE_RELEASE})
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_CONTACT ${QUORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tag WAVE files with acid loop information")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/resources/package/description.txt)
if(QUORVANE_HOMEPAGE_URL)
  set(CPACK_PACKAGE_HOMEPAGE_URL ${QUORVANE_HOMEPAGE_URL})
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install steps see the final prefix (the menu entry names its program
# by full path) and write below the staging folder through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: aubio for listening
# to a file's sound; the X11 platform plugin, without which the window cannot
# open (Wayland's is a bonus).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libaubio5")
if(QUORVANE_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libaubio5, qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
endif()

include(CPack)
