# What `cmake --install` puts in place and CPack packs: `./dev package` runs it on the release
# presets. Four components:
#   product   bin/: qent and, on Windows, the two DLLs beside it, stripped, each naming its
#             <file>.debug in a debug link; lib/: Windows: the import libraries (mingw's .dll.a,
#             and a .lib in Microsoft's format, made from the .def files) and the .def files;
#             Linux: the two shared libraries, stripped, the CMake package
#             (find_package(QentHandleResource)) and the pkg-config file; include/: the public
#             headers; Linux: share/man/man1/qent.1.gz
#   portable  what the unpacked folder holds beside it: the user's guide (README.txt on Windows,
#             INSTALL.md on Linux), LICENSE, THIRD-PARTY-NOTICES.txt, examples/
#   symbols   the .debug files, at the paths of their binaries
#   debian    the Debian package's own files: share/doc/qent/copyright (the licence and the
#             notices) and the sample project under share/doc/qent/examples
# The zip and the tar.gz hold product and portable; a second archive of the same name with
# "-symbols" holds the symbols and unpacks into the same folder; the .deb holds product and debian
# under /usr (cmake/cpack_generators.cmake picks them). SHA256SUMS lists every package beside them.
set(QENT_PUBLIC_HEADERS include/QentHandleResource.h include/QentString.h include/QentEngCommonLib.h)
set(QENT_DEF_FILES src/module/QentHandleResource.def englib/QentEngCommonLib.def)
set(QENT_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
set(QENT_SYMBOLS_DIR ${CMAKE_BINARY_DIR}/symbols)

# The link's own import libraries serve this build only; the packages hold those made below.
install(TARGETS QentHandleResource QentEngCommonLib EXPORT QentHandleResourceTargets
        RUNTIME DESTINATION bin COMPONENT product LIBRARY DESTINATION lib COMPONENT product
        ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL COMPONENT link-import INCLUDES DESTINATION include)
install(TARGETS qent RUNTIME DESTINATION bin COMPONENT product)
install(FILES ${QENT_PUBLIC_HEADERS} DESTINATION include COMPONENT product)
install(DIRECTORY examples/project examples/tool DESTINATION examples COMPONENT portable)

# Each installed binary loses its debug information to a .debug file, which the symbols
# component installs beside it: the product's install writes it into the build folder first.
foreach(target QentHandleResource QentEngCommonLib qent)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" AND NOT WIN32)
    set(folder lib)
  else()
    set(folder bin)
  endif()
  set(debug_file ${QENT_SYMBOLS_DIR}/${folder}/$<TARGET_FILE_NAME:${target}>.debug)
  install(CODE "set(QENT_BINARY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>\")
                set(QENT_DEBUG_FILE \"${debug_file}\")
                set(QENT_OBJCOPY \"${CMAKE_OBJCOPY}\")
                include(\"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\")" COMPONENT product)
  install(FILES ${debug_file} DESTINATION ${folder} COMPONENT symbols)
endforeach()

# The notices of the third-party code in the binaries, written by the build from the libraries it
# really links (cmake/third_party_notices.cmake).
set(QENT_NOTICES ${QENT_PACKAGE_FILES}/THIRD-PARTY-NOTICES.txt)
# A list cannot cross a custom command's line whole: its items go joined with "|".
string(REPLACE ";" "|" QENT_HEADER_ONLY_ITEMS "${QENT_HEADER_ONLY_FILES}")
set(QENT_NOTICES_COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DWINDOWS=${WIN32}
                         "-DHEADER_ONLY_FILES=${QENT_HEADER_ONLY_ITEMS}")
set(QENT_NOTICES_SCRIPT -P ${PROJECT_SOURCE_DIR}/cmake/third_party_notices.cmake)
add_custom_command(OUTPUT ${QENT_NOTICES} COMMAND ${QENT_NOTICES_COMMAND} -DOUTPUT=${QENT_NOTICES} ${QENT_NOTICES_SCRIPT}
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/third_party_notices.cmake COMMENT "Writing the third-party notices" VERBATIM)
set(QENT_PACKAGE_OUTPUTS ${QENT_NOTICES})
install(FILES LICENSE ${QENT_NOTICES} DESTINATION . COMPONENT portable)

# The version of the packages and of qent: the project's version (CMakeLists.txt).
set(QENT_GUIDE_VERSION ${QENT_VERSION_TEXT})
if(WIN32)
  set(QENT_GUIDE_PACKAGE QentHandleResource-${QENT_VERSION_TEXT}-win32)
  configure_file(packaging/windows/README.txt ${QENT_PACKAGE_FILES}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${QENT_PACKAGE_FILES}/README.txt DESTINATION . COMPONENT portable)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" QENT_SYSTEM)
  set(QENT_GUIDE_PACKAGE QentHandleResource-${QENT_VERSION_TEXT}-${QENT_SYSTEM})
  configure_file(packaging/linux/INSTALL.md ${QENT_PACKAGE_FILES}/INSTALL.md @ONLY)
  install(FILES ${QENT_PACKAGE_FILES}/INSTALL.md DESTINATION . COMPONENT portable)
endif()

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
  list(APPEND QENT_PACKAGE_OUTPUTS ${QENT_IMPORT_LIBRARIES})
  install(FILES ${QENT_IMPORT_LIBRARIES} ${QENT_DEF_FILES} DESTINATION lib COMPONENT product)
else()
  # A C or C++ program finds the libraries with find_package(QentHandleResource) and links
  # Qent::QentHandleResource or Qent::QentEngCommonLib.
  include(CMakePackageConfigHelpers)
  set(QENT_CMAKE_PACKAGE_DIR ${CMAKE_BINARY_DIR}/cmake-package)
  write_basic_package_version_file(${QENT_CMAKE_PACKAGE_DIR}/QentHandleResourceConfigVersion.cmake
                                   VERSION ${QENT_VERSION_TEXT} COMPATIBILITY SameMajorVersion)
  install(FILES cmake/QentHandleResourceConfig.cmake ${QENT_CMAKE_PACKAGE_DIR}/QentHandleResourceConfigVersion.cmake
          DESTINATION lib/cmake/QentHandleResource COMPONENT product)
  install(EXPORT QentHandleResourceTargets NAMESPACE Qent:: DESTINATION lib/cmake/QentHandleResource COMPONENT product)
  # Without CMake: pkg-config finds the hook library's C calls; the file names its folders from
  # where it lies, so the unpacked folder works wherever it lands, and so does /usr.
  configure_file(cmake/QentHandleResource.pc.in ${QENT_PACKAGE_FILES}/QentHandleResource.pc @ONLY)
  install(FILES ${QENT_PACKAGE_FILES}/QentHandleResource.pc DESTINATION lib/pkgconfig COMPONENT product)
  # The manual page, made by help2man from the help of the qent just built (cmake/manual_page.cmake),
  # compressed without a name or time stamp in it.
  find_program(QENT_HELP2MAN help2man REQUIRED)
  add_custom_command(OUTPUT ${QENT_PACKAGE_FILES}/qent.1
                     COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${QENT_HELP2MAN} -DQENT=$<TARGET_FILE:qent>
                             -DVERSION=${QENT_VERSION_TEXT} "-DCALLS=run|set-defaults|project-path|online-mode|doctor"
                             -DINCLUDE=${PROJECT_SOURCE_DIR}/packaging/linux/qent.h2m -DOUTPUT=${QENT_PACKAGE_FILES}/qent.1
                             -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
                     DEPENDS qent ${PROJECT_SOURCE_DIR}/packaging/linux/qent.h2m ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
                     COMMENT "Making the manual page from qent's help" VERBATIM)
  add_custom_command(OUTPUT ${QENT_PACKAGE_FILES}/qent.1.gz COMMAND gzip -n -9 -k -f ${QENT_PACKAGE_FILES}/qent.1
                     DEPENDS ${QENT_PACKAGE_FILES}/qent.1 COMMENT "Compressing the manual page")
  list(APPEND QENT_PACKAGE_OUTPUTS ${QENT_PACKAGE_FILES}/qent.1.gz)
  install(FILES ${QENT_PACKAGE_FILES}/qent.1.gz DESTINATION share/man/man1 COMPONENT product)
  # The Debian package's copyright file: the project's licence, then the notices.
  set(QENT_DEBIAN_COPYRIGHT ${QENT_PACKAGE_FILES}/copyright)
  add_custom_command(OUTPUT ${QENT_DEBIAN_COPYRIGHT}
                     COMMAND ${QENT_NOTICES_COMMAND} -DOUTPUT=${QENT_DEBIAN_COPYRIGHT} -DHEAD=${PROJECT_SOURCE_DIR}/LICENSE
                             ${QENT_NOTICES_SCRIPT}
                     DEPENDS ${PROJECT_SOURCE_DIR}/cmake/third_party_notices.cmake ${PROJECT_SOURCE_DIR}/LICENSE
                     COMMENT "Writing the Debian package's copyright file" VERBATIM)
  list(APPEND QENT_PACKAGE_OUTPUTS ${QENT_DEBIAN_COPYRIGHT})
  install(FILES ${QENT_DEBIAN_COPYRIGHT} DESTINATION share/doc/qent COMPONENT debian)
  install(DIRECTORY examples/project examples/tool DESTINATION share/doc/qent/examples COMPONENT debian)
endif()
add_custom_target(qent_package_files ALL DEPENDS ${QENT_PACKAGE_OUTPUTS})

set(CPACK_PACKAGE_NAME QentHandleResource)
set(CPACK_PACKAGE_VERSION ${QENT_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "The QentHandleResource developers")
set(CPACK_PACKAGE_CONTACT "The QentHandleResource developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "qent, the command line of the QentHandleResource hook library, with the libraries")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME ${QENT_SYSTEM})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
if(NOT CPACK_PACKAGE_FILE_NAME STREQUAL QENT_GUIDE_PACKAGE)
  message(FATAL_ERROR "the user's guide names ${QENT_GUIDE_PACKAGE}, the package is ${CPACK_PACKAGE_FILE_NAME}")
endif()

# The archives: one per group, each unpacking into the folder of the package's name.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_PRODUCT_GROUP release)
set(CPACK_COMPONENT_PORTABLE_GROUP release)
set(CPACK_COMPONENT_SYMBOLS_GROUP symbols)
set(CPACK_ARCHIVE_RELEASE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_ARCHIVE_SYMBOLS_FILE_NAME ${CPACK_PACKAGE_FILE_NAME}-symbols)

# The Debian package, for build servers: qent and the libraries under /usr, its dependencies
# read from the binaries.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_NAME qent)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line of the description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "qent runs the hook over a control project as the host engineering tool does and reports its
findings as text, JSON, SARIF, JUnit, GitHub workflow commands or GitLab Code Quality for build
servers. The package holds qent, the hook library and its engineering library, their public
headers, a CMake package and a pkg-config file.")

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generators.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/write_checksums.cmake)
include(CPack)
