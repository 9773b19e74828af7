# The Debian package: `cpack -G DEB` in a build folder makes
# quorvane_VERSION_ARCH.deb, installing to /usr whatever prefix the build was
# configured with.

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

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${QUORVANE_RELEASE})
set(CPACK_PACKAGE_VENDOR ${QUORVANE_COMPANY_NAME})
set(CPACK_PACKAGE_CONTACT ${QUORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tag WAVE files with acid loop information")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/resources/package/description.txt)
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUORVANE_HOMEPAGE_URL})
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
