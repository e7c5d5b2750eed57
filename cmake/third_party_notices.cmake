# Writes the notices of the third-party code that the binaries hold: for each library, what it is,
# which binaries hold its code, the Debian package it came from (name, version, home page) and
# that package's copyright file, which holds the licence texts. The libraries are found from what
# the build really uses, not from a list kept by hand, so the notices cannot drift from the build:
#   - every header-only library that cmake/third_party.cmake hands the compiler (a library there
#     that this script cannot name stops the build until it is named here);
#   - the C++ library and the compiler's runtime library that the compiler links;
#   - on Windows, mingw-w64's start-up code and winpthreads, linked statically as well.
#
#   cmake -DOUTPUT=FILE -DCXX=COMPILER -DWINDOWS=ON|OFF -DHEADER_ONLY_FILES=FOLDER=FILE|... [-DHEAD=FILE] -P this file
#
# HEAD, when given, comes first (the Debian package's copyright file: the project's own licence,
# then the notices).

cmake_minimum_required(VERSION 3.25)

# The header-only libraries by the name of their folder under the include folder.
set(header_library_CLI "CLI11, the command-line parser of qent")
set(header_library_nlohmann "nlohmann-json (JSON for Modern C++), the JSON writer of qent's reports")
set(header_library_toml++ "toml++, the reader of qent's project file qent.toml")

# owning_package FILE OUT: the Debian package that installed FILE
function(owning_package file out)
  file(REAL_PATH "${file}" real)
  execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "no Debian package holds ${real}: its notice cannot be written")
  endif()
  string(REGEX REPLACE "^([^:,]+).*" "\\1" owner "${owner}")
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# compiler_file NAME OUT: the file the compiler links under NAME
function(compiler_file name out)
  execute_process(COMMAND ${CXX} -print-file-name=${name} OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CXX} links no ${name}")
  endif()
  set(${out} ${path} PARENT_SCOPE)
endfunction()

set(titles)
set(holders)
set(files)
# add_library_notice TITLE HELD_IN FILE: FILE is one that the build uses from the library
macro(add_library_notice title held_in file)
  list(APPEND titles "${title}")
  list(APPEND holders "${held_in}")
  list(APPEND files "${file}")
endmacro()

string(REPLACE "|" ";" HEADER_ONLY_FILES "${HEADER_ONLY_FILES}")
foreach(item IN LISTS HEADER_ONLY_FILES)
  string(REGEX REPLACE "=.*" "" name "${item}")
  string(REGEX REPLACE "^[^=]*=" "" used "${item}")
  if(NOT DEFINED header_library_${name})
    message(FATAL_ERROR "${used}: a library whose notice is not written; name it in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  add_library_notice("${header_library_${name}}" "qent" "${used}")
endforeach()
list(LENGTH HEADER_ONLY_FILES header_libraries)
if(header_libraries EQUAL 0)
  message(FATAL_ERROR "no header-only library named: the notices would miss the ones qent holds")
endif()

if(WINDOWS)
  set(all "qent.exe, QentHandleResource.dll and QentEngCommonLib.dll, linked statically")
  compiler_file(libstdc++.a cxx_library)
  compiler_file(libgcc.a runtime)
  compiler_file(crt2.o startup)
  compiler_file(libwinpthread.a threads)
  add_library_notice("libstdc++, the GNU C++ library" "${all}" "${cxx_library}")
  add_library_notice("libgcc, the GNU compiler's runtime library" "${all}" "${runtime}")
  add_library_notice("mingw-w64's runtime: the start-up code and winpthreads, the POSIX threads library"
                     "${all}" "${threads}")
  # crt2.o must come from the same package as winpthreads, or its notice would be missing.
  owning_package("${startup}" startup_package)
  owning_package("${threads}" threads_package)
  if(NOT startup_package STREQUAL threads_package)
    message(FATAL_ERROR "the start-up code comes from ${startup_package}, which has no notice")
  endif()
else()
  set(all "qent, libQentHandleResource.so and libQentEngCommonLib.so")
  compiler_file(libstdc++.so cxx_library)
  compiler_file(libgcc.a runtime)
  add_library_notice("libstdc++, the GNU C++ library (its templates and inline code: the shared library itself is the system's)"
                     "${all}" "${cxx_library}")
  add_library_notice("libgcc, the GNU compiler's runtime library (start-up and helper code)" "${all}" "${runtime}")
endif()

set(text "")
if(DEFINED HEAD)
  file(READ "${HEAD}" head)
  string(APPEND text "${head}\n")
endif()
string(APPEND text "THIRD-PARTY NOTICES\n\nThe binaries of this release hold code of the libraries below. Each is listed with the binaries\n"
       "that hold its code and the Debian package it was built from; the licence texts follow, as\n"
       "that package's copyright file gives them. The GCC libraries are under the GNU General Public\n"
       "License version 3 with the GCC Runtime Library Exception, which their copyright file contains.\n\n")
set(licences "")
set(written_copyrights)
list(LENGTH titles count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET titles ${index} title)
  list(GET holders ${index} held_in)
  list(GET files ${index} used)
  owning_package("${used}" package)
  # A package of two architectures answers twice, with the same fields.
  execute_process(COMMAND dpkg-query -W -f=\${Version}\t\${Homepage}\n ${package} OUTPUT_VARIABLE fields
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n.*" "" fields "${fields}")
  string(REPLACE "\t" ";" fields "${fields}")
  list(GET fields 0 version)
  list(GET fields 1 homepage)
  file(REAL_PATH /usr/share/doc/${package}/copyright copyright)
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${package} has no copyright file: the notice of ${title} cannot be written")
  endif()
  math(EXPR number "${index} + 1")
  string(APPEND text "${number}. ${title}\n   held in:      ${held_in}\n   from:         the Debian package ${package} ${version}\n"
         "   home page:    ${homepage}\n   licence text: section \"${copyright}\" below\n\n")
  if(NOT copyright IN_LIST written_copyrights)
    list(APPEND written_copyrights "${copyright}")
    file(READ "${copyright}" licence)
    string(APPEND licences "==============================================================================\n"
           "${copyright}\n==============================================================================\n\n${licence}\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${text}${licences}")
