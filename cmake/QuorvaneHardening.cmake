# SPDX-License-Identifier: GPL-3.0-or-later
# Release and package builds carry the hardening Debian builds its own
# packages with: fortified libc calls, stack protector, full RELRO with
# immediate binding, position-independent executables. The flags come from
# dpkg-buildflags (all hardening features on); the build type keeps choosing
# optimisation and debug information. Debug and sanitizer builds go without:
# fortification needs an optimised build, and the sanitizers check more.
option(QUORVANE_HARDENING "Build with the Debian hardening flags (not in Debug builds)" ON)

set(QUORVANE_HARDENED OFF)
if(QUORVANE_HARDENING AND NOT WIN32 AND NOT QUORVANE_SANITIZE
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_BUILD_TYPE STREQUAL "")
  set(QUORVANE_HARDENED ON)
endif()

if(QUORVANE_HARDENED)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
          ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
      set(QUORVANE_HARDENING_${kind} ${flags})
    endforeach()
  else()
    # The same as dpkg-buildflags gives on Debian 12.
    set(QUORVANE_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
    set(QUORVANE_HARDENING_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
    set(QUORVANE_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
  endif()
  # Stack clash protection and control-flow protection, which hardening-check
  # asks for and Debian's later dpkg turns on by default on amd64. (The
  # latter shows in a program only once the C start files carry it too,
  # which Debian 12's do not.)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    foreach(flag -fstack-clash-protection -fcf-protection)
      if(NOT flag IN_LIST QUORVANE_HARDENING_CXXFLAGS)
        list(APPEND QUORVANE_HARDENING_CXXFLAGS ${flag})
      endif()
    endforeach()
  endif()
  add_compile_options(${QUORVANE_HARDENING_CPPFLAGS} ${QUORVANE_HARDENING_CXXFLAGS})
  add_link_options(${QUORVANE_HARDENING_LDFLAGS})
  # PIE whatever the compiler's default.
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardening: ${QUORVANE_HARDENING_CPPFLAGS} ${QUORVANE_HARDENING_CXXFLAGS} ${QUORVANE_HARDENING_LDFLAGS} PIE")
endif()
