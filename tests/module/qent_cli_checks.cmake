# Runs the command line qent through one scenario on a scratch folder and checks its exit codes
# and output. Run as: cmake -DQENT=<qent> [-DEMULATOR=<wine-run>] -DSCRATCH=<folder>
# -DFIXTURES=<tests/fixtures> -DSTANDIN_DIR=<folder of the stand-in query program> -DSCENARIO=<name>
# -P this file.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(ENV{QENT_SYSLOG} "${SCRATCH}/EngSystem.log")

# A scratch path as qent receives it: under Wine, the Unix root is drive Z:.
function(native_path out path)
  if(EMULATOR)
    string(REPLACE "/" "\\" path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# qent_expect(EXIT <code> [OUTPUT <regex>] [ERROR <regex>] ARGS <arguments>...)
function(qent_expect)
  cmake_parse_arguments(PARSE_ARGV 0 call "" "EXIT;OUTPUT;ERROR" "ARGS")
  execute_process(COMMAND ${EMULATOR} ${QENT} ${call_ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" out "${out}")
  message(STATUS "qent ${call_ARGS} -> ${code}\n${out}${err}")
  if(NOT code STREQUAL call_EXIT)
    message(FATAL_ERROR "qent ${call_ARGS}: exit code ${code}, expected ${call_EXIT}\n${out}${err}")
  endif()
  if(DEFINED call_OUTPUT AND NOT out MATCHES "${call_OUTPUT}")
    message(FATAL_ERROR "qent ${call_ARGS}: output does not match '${call_OUTPUT}':\n${out}")
  endif()
  if(DEFINED call_ERROR AND NOT err MATCHES "${call_ERROR}")
    message(FATAL_ERROR "qent ${call_ARGS}: standard error does not match '${call_ERROR}':\n${err}")
  endif()
endfunction()

# The project of one resource whose settings need forcing, with its node list outside the folder.
function(make_project folder)
  file(MAKE_DIRECTORY "${folder}/project/C/Conf1/R/ResA")
  configure_file("${FIXTURES}/settings/typical.SET" "${folder}/project/C/Conf1/R/ResA/ResA.SET" COPYONLY)
  file(WRITE "${folder}/project/Plant.ini" "[PROCTYPES]\nA=TypeA\n")
  file(WRITE "${folder}/nodes.txt" "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\n")
endfunction()

native_path(scratch "${SCRATCH}")

if(SCENARIO STREQUAL "set-defaults")
  file(MAKE_DIRECTORY "${SCRATCH}/Res")
  configure_file("${FIXTURES}/settings/typical.SET" "${SCRATCH}/Res/Res.SET" COPYONLY)
  qent_expect(EXIT 0 OUTPUT "^changed\n$" ARGS set-defaults "${scratch}/Res" Res)
  qent_expect(EXIT 0 OUTPUT "^unchanged\n$" ARGS set-defaults "${scratch}/Res" Res)
  qent_expect(EXIT 1 OUTPUT "^$" ERROR "Missing.SET" ARGS set-defaults "${scratch}/Res" Missing)
  qent_expect(EXIT 2 ARGS set-defaults "${scratch}/Res")

elseif(SCENARIO STREQUAL "project-path")
  qent_expect(EXIT 0 OUTPUT "^D:\\\\Plant\\\\Line1\n$" ARGS project-path Cfg1 "D:\\Plant\\Line1\\C\\Cfg1\\R\\Res1")
  qent_expect(EXIT 1 OUTPUT "^$" ARGS project-path Cfg "D:\\Plant\\C\\Cfg1\\R\\Res1")
  qent_expect(EXIT 2 OUTPUT "^$" ARGS project-path "" "D:\\Plant\\C\\Cfg1\\R")
  qent_expect(EXIT 2 OUTPUT "^$" ARGS project-path Cfg1 "")
  qent_expect(EXIT 2 ARGS project-path Cfg1)

elseif(SCENARIO STREQUAL "online-mode")
  # The product's folder holds no query program: qent alone finds none and starts nothing.
  set(ENV{QENT_STANDIN_RECORD} "${SCRATCH}/arguments.txt")
  execute_process(COMMAND ${EMULATOR} ${QENT} online-mode "C:\\Proj" OUTPUT_QUIET ERROR_QUIET)
  file(READ "${SCRATCH}/EngSystem.log" log)
  if(NOT log MATCHES "CreateProcess\\(QentBvkDdeC.exe [^\n]*\\) failed \\(code = 0x2\\)" OR EXISTS "${SCRATCH}/arguments.txt")
    message(FATAL_ERROR "qent found a query program without the test programs' folder on PATH:\n${log}")
  endif()
  # The stand-in from the test programs' folder on PATH (under Wine, Windows' PATH takes WINEPATH).
  if(EMULATOR)
    native_path(standin_dir "${STANDIN_DIR}")
    set(ENV{WINEPATH} "${standin_dir}")
  else()
    set(ENV{PATH} "${STANDIN_DIR}:$ENV{PATH}")
  endif()
  set(ENV{QENT_STANDIN_EXIT_CODE} 0)
  qent_expect(EXIT 0 OUTPUT "^offline\n$" ARGS online-mode "C:\\Proj")
  if(NOT EXISTS "${SCRATCH}/arguments.txt")
    message(FATAL_ERROR "the stand-in on PATH did not run")
  endif()
  if(EMULATOR)
    set(ENV{QENT_STANDIN_EXIT_CODE} 0x601)
    qent_expect(EXIT 0 OUTPUT "^online\n$" ARGS online-mode "C:\\Proj")
  endif()
  qent_expect(EXIT 2 OUTPUT "^$" ARGS online-mode "")
  qent_expect(EXIT 2 ARGS online-mode)

elseif(SCENARIO STREQUAL "run-missing-files")
  qent_expect(EXIT 1 OUTPUT "^error: FileOpenError \\([^\n]*none.ini\\)\n$"
              ARGS run --ini "${scratch}/none.ini" --nodes "${scratch}/none.txt" --project "${scratch}")
  qent_expect(EXIT 1 OUTPUT "\"kind\": \"error\"" ARGS run --json "INIFILE=\"${scratch}/none.ini\"")

elseif(SCENARIO STREQUAL "run-check")
  make_project("${SCRATCH}")
  file(SHA256 "${SCRATCH}/project/C/Conf1/R/ResA/ResA.SET" before)
  qent_expect(EXIT 1 OUTPUT "would change: C.Conf1.R.ResA.ResA.SET\n"
              ARGS run --check --ini "${scratch}/project/Plant.ini" --nodes "${scratch}/nodes.txt"
                   --project "${scratch}/project")
  file(SHA256 "${SCRATCH}/project/C/Conf1/R/ResA/ResA.SET" after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "--check changed the project")
  endif()
  file(GLOB_RECURSE files RELATIVE "${SCRATCH}" "${SCRATCH}/*")
  list(REMOVE_ITEM files EngSystem.log)
  list(SORT files)
  if(NOT files STREQUAL "nodes.txt;project/C/Conf1/R/ResA/ResA.SET;project/Plant.ini")
    message(FATAL_ERROR "--check left files behind: ${files}")
  endif()
  # The real run changes the file; then there is nothing left to change.
  qent_expect(EXIT 1 OUTPUT "^progress: [^\n]*ResA"
              ARGS run --ini "${scratch}/project/Plant.ini" --nodes "${scratch}/nodes.txt" --project "${scratch}/project")
  qent_expect(EXIT 1 ARGS run --check --ini "${scratch}/project/Plant.ini" --nodes "${scratch}/nodes.txt"
              --project "${scratch}/project")

elseif(SCENARIO STREQUAL "usage")
  qent_expect(EXIT 2 ARGS)
  qent_expect(EXIT 2 ARGS bogus)
  qent_expect(EXIT 2 ARGS run)
  qent_expect(EXIT 2 ARGS run --ini a.ini)
  qent_expect(EXIT 2 ARGS run --lang 0xZZ "INIFILE=x")
  qent_expect(EXIT 2 ARGS run --ini a --nodes b --project c "INIFILE=x")
  qent_expect(EXIT 0 OUTPUT "set-defaults" ARGS --help)
  foreach(call run set-defaults project-path online-mode)
    qent_expect(EXIT 0 OUTPUT "Usage: .*${call}" ARGS ${call} --help)
  endforeach()
  qent_expect(EXIT 3 ARGS --library "${scratch}/none" project-path C x)

elseif(SCENARIO STREQUAL "version")
  # The project's version, for qent and for the library it loaded from beside it.
  string(REPLACE "." "\\." version "${VERSION}")
  get_filename_component(folder "${QENT}" DIRECTORY)
  native_path(folder "${folder}")
  string(REGEX REPLACE "([][\\.+*?^$()])" "\\\\\\1" folder "${folder}")
  qent_expect(EXIT 0 OUTPUT "^qent ${version}\nlibrary ${version} ${folder}[\\/][^\n]*QentHandleResource[^\n]*\n$"
              ARGS --version)
  qent_expect(EXIT 3 ARGS --library "${scratch}/none" --version)

else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()

file(REMOVE_RECURSE "${SCRATCH}")
