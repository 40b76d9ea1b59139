# Read by cpack once for each generator: the Debian package carries the
# normal build under /usr, the .tar.gz the portable programs under a folder
# of its own, to unpack anywhere.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs docs debian)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  if(NOT CPACK_QUOLVARN_PORTABLE)
    message(FATAL_ERROR "The .tar.gz holds the portable programs, which this "
                        "build does not make (QUOLVARN_PORTABLE is OFF: no "
                        "static C library found; install libc6-dev or glibc-static).")
  endif()
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL portable docs licence)
  set(CPACK_PACKAGE_FILE_NAME
      "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-${CPACK_QUOLVARN_PROCESSOR}")
  set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
endif()
