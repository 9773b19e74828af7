# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows cross build takes from the Debian host: the header-only
# CLI11 (without the rest of /usr/include, which is the host's C library),
# and GoogleTest built from its sources for the target.
set(QUORVANE_BUILD_GUI OFF CACHE BOOL "No Qt for Windows here" FORCE)

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/CLI ${host_headers}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${host_headers})

if(QUORVANE_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own build names them GTest::gtest, GTest::gtest_main, GTest::gmock.
endif()
