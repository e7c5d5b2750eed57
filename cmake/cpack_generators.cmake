# CPack reads this once for each generator: which components go into which package.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Under /usr, with the Debian package's own files and without the unpacked folder's guide,
  # notices and symbols; one .deb of both components.
  set(CPACK_COMPONENTS_ALL product debian)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  # The product first: its install writes the .debug files that the symbols archive takes.
  set(CPACK_COMPONENTS_ALL product portable symbols)
endif()
