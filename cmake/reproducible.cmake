# Release builds give the same bytes wherever and whenever they are built: no source or build path
# in the binaries or their debug information, no link time stamp in a PE header. The time that
# the compiler could see comes from SOURCE_DATE_EPOCH, which ./dev sets from the last commit.
option(QENT_REPRODUCIBLE "Map source and build paths and leave out link time stamps" OFF)
if(QENT_REPRODUCIBLE)
  # The last map that matches wins, and the build folder may lie inside the source folder.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()
