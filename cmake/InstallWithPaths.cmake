# Installs the files that name installed paths: the examples of running
# quolvarn from cron, systemd and a board's event, and the manual pages.
# cron and systemd start programs with a short PATH, so every example names
# the program by its full path. Run at install time, when the prefix is
# known (make install PREFIX=, cmake --install --prefix, the Debian
# package's /usr).
#
# Set before it runs: QUOLVARN_EXAMPLES_SOURCE (doc/examples of the source),
# QUOLVARN_EXAMPLES (the example files), QUOLVARN_EXAMPLE_SCRIPTS (those
# installed executable), QUOLVARN_PAGES_BUILT (the folder of the manual
# pages with their version filled in), QUOLVARN_MAN_PAGES, QUOLVARN_WORK (a
# folder of the build), QUOLVARN_BINDIR, QUOLVARN_DOCDIR and
# QUOLVARN_MANDIR (relative to the prefix).

# The portable .tar.gz is packed from a staging folder and unpacked anywhere:
# its files name the place its README suggests, to adapt like the rest.
if(CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  set(prefix /usr/local)
else()
  set(prefix "${CMAKE_INSTALL_PREFIX}")
endif()
set(QUOLVARN_PROGRAM "${prefix}/${QUOLVARN_BINDIR}/quolvarn")
set(QUOLVARN_EXAMPLES_DIR "${prefix}/${QUOLVARN_DOCDIR}/examples")

set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(executable ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
foreach(example ${QUOLVARN_EXAMPLES})
  configure_file(${QUOLVARN_EXAMPLES_SOURCE}/${example}
                 ${QUOLVARN_WORK}/examples/${example} @ONLY)
  list(FIND QUOLVARN_EXAMPLE_SCRIPTS ${example} script)
  if(script GREATER -1)
    set(permissions ${executable})
  else()
    set(permissions ${readable})
  endif()
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QUOLVARN_DOCDIR}/examples"
       TYPE FILE PERMISSIONS ${permissions}
       FILES ${QUOLVARN_WORK}/examples/${example})
endforeach()

# The manual pages, compressed as the distributions keep them.
foreach(page ${QUOLVARN_MAN_PAGES})
  configure_file(${QUOLVARN_PAGES_BUILT}/${page} ${QUOLVARN_WORK}/man/${page} @ONLY)
  execute_process(COMMAND gzip -9nc ${QUOLVARN_WORK}/man/${page}
                  OUTPUT_FILE ${QUOLVARN_WORK}/man/${page}.gz
                  RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress the manual page ${page}")
  endif()
  string(REGEX REPLACE ".*\\." "" section ${page})
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QUOLVARN_MANDIR}/man${section}"
       TYPE FILE PERMISSIONS ${readable} FILES ${QUOLVARN_WORK}/man/${page}.gz)
endforeach()
