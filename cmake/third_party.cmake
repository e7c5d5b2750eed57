# The command line's header-only libraries, CLI11, nlohmann-json and toml++, as the imported
# targets CLI11::CLI11, nlohmann_json::nlohmann_json and tomlplusplus::tomlplusplus on every build.
#
# A native build takes them from their CMake packages, as any user of the libraries would.
#
# The cross build cannot: the packages are the build machine's, and they name /usr/include itself
# as the folder to search. On the mingw-w64 compiler's path that folder would put glibc's C headers
# before the Windows ones. So each library's own folder alone is linked into a folder of the
# build's, and the target of the package's name points there.
function(qent_header_only_from_build_machine target header)
  string(REGEX MATCH "^[^/]+" folder "${header}")
  find_path(QENT_${folder}_HEADERS NAMES ${header} PATHS /usr/local/include /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT QENT_${folder}_HEADERS)
    message(FATAL_ERROR "${header} is missing on the build machine (${target})")
  endif()
  set(include_dir ${CMAKE_BINARY_DIR}/third_party/include)
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${QENT_${folder}_HEADERS}/${folder} ${include_dir}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include_dir})
  qent_note_header_only(${header} ${QENT_${folder}_HEADERS}/${header})
endfunction()

# qent_note_header_only(HEADER FILE): the build compiles HEADER, found at FILE, into its binaries;
# the third-party notices are written from this list (QENT_HEADER_ONLY_FILES, FOLDER=FILE items).
function(qent_note_header_only header file)
  string(REGEX MATCH "^[^/]+" folder "${header}")
  set_property(GLOBAL APPEND PROPERTY QENT_HEADER_ONLY_FILES "${folder}=${file}")
endfunction()

# The header of a package's imported target, for the notices.
function(qent_header_of_package target header)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  find_file(QENT_${target}_HEADER NAMES ${header} PATHS ${dirs} NO_DEFAULT_PATH)
  if(NOT QENT_${target}_HEADER)
    message(FATAL_ERROR "${target} does not hold ${header}")
  endif()
  qent_note_header_only(${header} ${QENT_${target}_HEADER})
endfunction()

if(CMAKE_CROSSCOMPILING)
  qent_header_only_from_build_machine(CLI11::CLI11 CLI/CLI.hpp)
  qent_header_only_from_build_machine(nlohmann_json::nlohmann_json nlohmann/json.hpp)
else()
  find_package(CLI11 CONFIG REQUIRED)
  find_package(nlohmann_json CONFIG REQUIRED)
  qent_header_of_package(CLI11::CLI11 CLI/CLI.hpp)
  qent_header_of_package(nlohmann_json::nlohmann_json nlohmann/json.hpp)
endif()
# toml++ on both builds from its headers alone: Debian's CMake file for it imports a shared library
# that its packages do not carry. Its header-only form declares no Win32 call of its own once its
# Windows string conversions are off.
qent_header_only_from_build_machine(tomlplusplus::tomlplusplus toml++/toml.h)
set_target_properties(tomlplusplus::tomlplusplus PROPERTIES INTERFACE_COMPILE_DEFINITIONS
                                                            "TOML_HEADER_ONLY=1;TOML_ENABLE_WINDOWS_COMPAT=0")
get_property(QENT_HEADER_ONLY_FILES GLOBAL PROPERTY QENT_HEADER_ONLY_FILES)
