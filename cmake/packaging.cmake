# What `cmake --install` puts in place and CPack packs: `./dev package` runs it on the release
# presets. Each package unpacks into one folder that works where it lands:
#   bin/      qent and, on Windows, the two DLLs beside it; stripped, each with its debug
#             information in <file>.debug beside it, named in the binary by a debug link
#   lib/      Windows: the import libraries (mingw's .dll.a, and a .lib in Microsoft's format made
#             from the .def files) and the .def files; Linux: the two shared libraries, stripped,
#             with their .debug files, and the CMake package (find_package(QentHandleResource))
#   include/  the public headers
#   examples/ the sample project and its tool folder
#   README.md, LICENSE
set(QENT_PUBLIC_HEADERS include/QentHandleResource.h include/QentString.h include/QentEngCommonLib.h)
set(QENT_DEF_FILES src/module/QentHandleResource.def englib/QentEngCommonLib.def)

# The link's own import libraries serve this build only; the packages hold those made below.
install(TARGETS QentHandleResource QentEngCommonLib EXPORT QentHandleResourceTargets
        RUNTIME DESTINATION bin LIBRARY DESTINATION lib ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL COMPONENT link-import
        INCLUDES DESTINATION include)
install(TARGETS qent RUNTIME DESTINATION bin)
install(FILES ${QENT_PUBLIC_HEADERS} DESTINATION include)
install(FILES README.md LICENSE DESTINATION .)
install(DIRECTORY examples/project examples/tool DESTINATION examples)

# Each installed binary loses its debug information to a .debug file beside it.
foreach(target QentHandleResource QentEngCommonLib qent)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" AND NOT WIN32)
    set(folder lib)
  else()
    set(folder bin)
  endif()
  install(CODE "set(QENT_BINARY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>\")
                set(QENT_OBJCOPY \"${CMAKE_OBJCOPY}\")
                include(\"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\")")
endforeach()

if(WIN32)
  # The import libraries come from the .def files, not from the link: the hook's export is a
  # decorated name that a caller's declaration cannot spell, so they import it by its ordinal,
  # which never moves, as the host does. dlltool makes mingw's kind, llvm-dlltool the short import
  # libraries that Microsoft's linker takes.
  find_program(QENT_DLLTOOL NAMES ${QENT_CROSS_PREFIX}-dlltool REQUIRED)
  find_program(QENT_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  set(QENT_IMPORT_LIBRARY_DIR ${CMAKE_BINARY_DIR}/import-libraries)
  set(QENT_IMPORT_LIBRARIES)
  foreach(def IN LISTS QENT_DEF_FILES)
    get_filename_component(name ${def} NAME_WE)
    # "NAME = SYMBOL @n" exports SYMBOL under NAME; a caller links SYMBOL, imported by ordinal n.
    file(READ ${def} text)
    string(REGEX REPLACE "\n([ \t]+)[^ \t\n=]+[ \t]*=[ \t]*([^ \t\n]+)[ \t]+(@[0-9]+)" "\n\\1\\2 \\3 NONAME" text "${text}")
    set(imports ${QENT_IMPORT_LIBRARY_DIR}/${name}.imports.def)
    file(CONFIGURE OUTPUT ${imports} CONTENT "${text}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    set(mingw ${QENT_IMPORT_LIBRARY_DIR}/${name}.dll.a)
    set(msvc ${QENT_IMPORT_LIBRARY_DIR}/${name}.lib)
    # dlltool names the library's members and symbols after the output path: a bare name keeps
    # the build folder's path out of them.
    add_custom_command(OUTPUT ${mingw} ${msvc}
                       COMMAND ${QENT_DLLTOOL} -d ${name}.imports.def -l ${name}.dll.a
                       COMMAND ${QENT_LLVM_DLLTOOL} -m i386 -d ${name}.imports.def -l ${name}.lib
                       DEPENDS ${imports} WORKING_DIRECTORY ${QENT_IMPORT_LIBRARY_DIR}
                       COMMENT "Making the import libraries of ${name}.dll")
    list(APPEND QENT_IMPORT_LIBRARIES ${mingw} ${msvc})
  endforeach()
  add_custom_target(qent_import_libraries ALL DEPENDS ${QENT_IMPORT_LIBRARIES})
  install(FILES ${QENT_IMPORT_LIBRARIES} ${QENT_DEF_FILES} DESTINATION lib)
else()
  # A C or C++ program finds the libraries with find_package(QentHandleResource) and links
  # Qent::QentHandleResource or Qent::QentEngCommonLib.
  include(CMakePackageConfigHelpers)
  set(QENT_CMAKE_PACKAGE_DIR ${CMAKE_BINARY_DIR}/cmake-package)
  write_basic_package_version_file(${QENT_CMAKE_PACKAGE_DIR}/QentHandleResourceConfigVersion.cmake
                                   VERSION ${QENT_VERSION_TEXT} COMPATIBILITY SameMajorVersion)
  install(FILES cmake/QentHandleResourceConfig.cmake ${QENT_CMAKE_PACKAGE_DIR}/QentHandleResourceConfigVersion.cmake
          DESTINATION lib/cmake/QentHandleResource)
  install(EXPORT QentHandleResourceTargets NAMESPACE Qent:: DESTINATION lib/cmake/QentHandleResource)
endif()

set(CPACK_PACKAGE_NAME QentHandleResource)
set(CPACK_PACKAGE_VERSION ${QENT_VERSION_TEXT})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
