# What a release is made of: the installed programs (stripped), their manual
# pages, the documents and examples, and the packages: a Debian package of
# the normal build and a .tar.gz of the portable, statically linked programs.
#
# Install components:
#   programs  bin/ of the normal build                make install, .deb
#   docs      manual pages, README, examples          make install, .deb, .tar.gz
#   licence   share/doc/quolvarn/LICENSE and the      make install, .tar.gz
#             VGA font's VGA_FONT_LICENSE.txt
#   debian    the Debian copyright file (both         .deb only
#             licences), changelog
#   portable  bin/ of the static build                .tar.gz only

# The programs of the release, by target, in the order of the manual.
set(QUOLVARN_PROGRAMS quolvarn quolvarn-view quolvarn-mklog)

# Portable programs: linked statically against the C library as well, so
# that they run on any x86-64 Linux without libraries. The programs ask no
# name service (no user, group or host look-ups), so nothing of the C
# library is loaded at run time. Not with the sanitizers or libFuzzer.
include(CheckCXXSourceCompiles)
set(QUOLVARN_PORTABLE_DEFAULT OFF)
if(NOT QUOLVARN_SANITIZE AND NOT QUOLVARN_FUZZ)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("int main() {}" QUOLVARN_HAVE_STATIC_LIBC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  set(QUOLVARN_PORTABLE_DEFAULT ${QUOLVARN_HAVE_STATIC_LIBC})
endif()
option(QUOLVARN_PORTABLE "Build the statically linked programs in portable/"
       ${QUOLVARN_PORTABLE_DEFAULT})

# `make` builds this target: every program, normal and portable, and the
# manual pages, without the test suite.
add_custom_target(programs)
set(QUOLVARN_PORTABLE_DIR ${PROJECT_BINARY_DIR}/portable)
set(QUOLVARN_INSTALLED_NAMES)
foreach(program ${QUOLVARN_PROGRAMS})
  add_dependencies(programs ${program})
  get_target_property(output_name ${program} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${program})
  endif()
  list(APPEND QUOLVARN_INSTALLED_NAMES ${output_name})
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT programs)
  if(NOT QUOLVARN_PORTABLE)
    continue()
  endif()
  # The same sources and library, linked with -static under the same name
  # in portable/.
  get_target_property(sources ${program} SOURCES)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  # The portable quolvarn-view carries libpng and zlib, as the C library,
  # and calls libpng as linked (the normal program loads it when it draws a
  # PNG picture).
  if(program STREQUAL "quolvarn-view")
    find_library(QUOLVARN_PNG_ARCHIVE NAMES libpng16.a libpng.a)
    find_library(QUOLVARN_ZLIB_ARCHIVE NAMES libz.a)
    if(NOT QUOLVARN_PNG_ARCHIVE OR NOT QUOLVARN_ZLIB_ARCHIVE)
      message(FATAL_ERROR
        "The portable ${output_name} needs the static libpng and zlib "
        "(on Debian and Ubuntu: apt-get install libpng-dev zlib1g-dev), or "
        "configure with -DQUOLVARN_PORTABLE=OFF.")
    endif()
    list(APPEND libraries ${QUOLVARN_PNG_ARCHIVE} ${QUOLVARN_ZLIB_ARCHIVE} m)
  endif()
  add_executable(${program}-portable ${sources})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(value ${program} ${property})
    if(value)
      set_property(TARGET ${program}-portable PROPERTY ${property} ${value})
    endif()
  endforeach()
  if(program STREQUAL "quolvarn-view")
    # libpng linked in, not loaded (src/viewer/png_picture.cc).
    target_compile_definitions(${program}-portable PRIVATE
                               QUOLVARN_LINKED_LIBPNG=1)
  endif()
  target_link_libraries(${program}-portable PRIVATE ${libraries})
  target_link_options(${program}-portable PRIVATE -static)
  add_dependencies(programs ${program}-portable)
  set_target_properties(${program}-portable PROPERTIES
    OUTPUT_NAME ${output_name}
    RUNTIME_OUTPUT_DIRECTORY ${QUOLVARN_PORTABLE_DIR})
  install(TARGETS ${program}-portable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT portable EXCLUDE_FROM_ALL)
endforeach()

# Who answers for the packages, in the Debian control file and changelog.
set(QUOLVARN_MAINTAINER "QUOLVARN authors <authors@quolvarn.example.org>")

# Manual pages: the version goes in now; the installed paths they name go
# in when they are installed (cmake/InstallWithPaths.cmake), which also
# compresses them.
set(QUOLVARN_MAN_PAGES quolvarn.1 quolvarn-mklog.1 quolvarn.cfg.5
    quolvarn-view.1)
set(QUOLVARN_PROGRAM "@QUOLVARN_PROGRAM@")
set(QUOLVARN_EXAMPLES_DIR "@QUOLVARN_EXAMPLES_DIR@")
foreach(page ${QUOLVARN_MAN_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/doc/man/${page}
                 ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
endforeach()
# The Debian changelog, compressed the same way.
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog
               ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/doc/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_target(quolvarn-docs ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_dependencies(programs quolvarn-docs)

# share/doc/quolvarn: the README, the sample board and the examples of
# running the program from cron, systemd and a board's event.
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
# The sysop's guide the README points to, where its links lead.
install(FILES ${PROJECT_SOURCE_DIR}/doc/board.md ${PROJECT_SOURCE_DIR}/doc/faq.md
              ${PROJECT_SOURCE_DIR}/doc/file-safety.md ${PROJECT_SOURCE_DIR}/doc/viewer.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT docs)
# The licence, and that of the glyphs of quolvarn-view's VGA font.
set(QUOLVARN_FONT_LICENSE ${PROJECT_SOURCE_DIR}/src/viewer/VGA_FONT_LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${QUOLVARN_FONT_LICENSE}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# The examples and the manual pages name the installed program by its path,
# which is known only when they are installed.
set(QUOLVARN_EXAMPLES quolvarn.cron quolvarn.service quolvarn.timer
                      quolvarn.path quolvarn@.service quolvarn@.path
                      board-event.sh)
install(CODE "
  set(QUOLVARN_EXAMPLES_SOURCE \"${PROJECT_SOURCE_DIR}/doc/examples\")
  set(QUOLVARN_EXAMPLES \"${QUOLVARN_EXAMPLES}\")
  set(QUOLVARN_EXAMPLE_SCRIPTS board-event.sh)
  set(QUOLVARN_PAGES_BUILT \"${PROJECT_BINARY_DIR}/man\")
  set(QUOLVARN_MAN_PAGES \"${QUOLVARN_MAN_PAGES}\")
  set(QUOLVARN_WORK \"${PROJECT_BINARY_DIR}/installed\")
  set(QUOLVARN_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(QUOLVARN_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(QUOLVARN_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallWithPaths.cmake\")"
  COMPONENT docs)
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/board/QUOLVARN.CFG
          ${PROJECT_SOURCE_DIR}/examples/board/callers.txt
          ${PROJECT_SOURCE_DIR}/examples/board/laston.dat
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/board COMPONENT docs)
# The Debian copyright file: the licence, then the font's with what it
# covers, as Debian keeps every licence of a package in that one file.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE QUOLVARN_LICENSE_TEXT)
file(READ ${QUOLVARN_FONT_LICENSE} QUOLVARN_FONT_LICENSE_TEXT)
file(WRITE ${PROJECT_BINARY_DIR}/doc/copyright
     "${QUOLVARN_LICENSE_TEXT}\n"
     "-----------------------------------------------------------------------\n"
     "\n${QUOLVARN_FONT_LICENSE_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${QUOLVARN_FONT_LICENSE})
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

# Packages (make package). Which components go into which package is set
# per generator in CPackProject.cmake.
# What is installed and packed is built by `make` (the target programs):
# installing and packing build nothing more, so that `make package` never
# compiles the test suite.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME quolvarn)
set(CPACK_PACKAGE_VENDOR "the QUOLVARN authors")
set(CPACK_PACKAGE_CONTACT "${QUOLVARN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "last callers bulletins for a bulletin-board system")
set(CPACK_PACKAGE_DESCRIPTION
  "QUOLVARN reads a bulletin-board system's caller log (laston.dat) and
writes the last callers bulletins that the board shows to its callers: a
pipe-code text screen (.ASC) and a RIPscrip screen (.RIP). It runs by hand
in a terminal, with a splash screen and a form that writes its
configuration, or unattended from cron, systemd or a board's event.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# quolvarn-view loads libpng when it draws a PNG picture.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpng16-16")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_QUOLVARN_PORTABLE ${QUOLVARN_PORTABLE})
set(CPACK_QUOLVARN_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake)
include(CPack)

# The installation and the packages, tested from outside: a temporary
# prefix, the manual pages, the package contents, the portable programs.
if(BUILD_TESTING AND QUOLVARN_PORTABLE)
  add_test(NAME Release.InstallAndPackages
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/release_test.sh
                   ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  list(JOIN QUOLVARN_INSTALLED_NAMES " " installed_names)
  list(JOIN QUOLVARN_MAN_PAGES " " man_pages)
  set_tests_properties(Release.InstallAndPackages PROPERTIES TIMEOUT 300
    ENVIRONMENT "QUOLVARN_VERSION=${PROJECT_VERSION};QUOLVARN_PROGRAMS=${installed_names};QUOLVARN_MAN_PAGES=${man_pages}")
endif()
