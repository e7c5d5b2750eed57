# Runs the command line qent through one scenario on a scratch folder and checks its exit codes
# and output. Run as: cmake -DQENT=<qent> [-DEMULATOR=<wine-run>] -DSCRATCH=<folder>
# -DFIXTURES=<tests/fixtures> -DSTANDIN=<query program stand-in> -DHOOK_LIBRARY=<library>
# -DENG_LIBRARY=<engineering library> -DXMLLINT=<xmllint> -DSCENARIO=<name> -P this file.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(ENV{QENT_SYSLOG} "${SCRATCH}/EngSystem.log")
if(NOT EMULATOR)
  # The Linux build's settings stores: empty unless a scenario fills them.
  set(ENV{QENT_MACHINE_SETTINGS} "${SCRATCH}/machine.ini")
  set(ENV{QENT_USER_SETTINGS} "${SCRATCH}/user.ini")
  set(ENV{QENT_ACP} 1252)
endif()

# A scratch path as qent receives it: under Wine, the Unix root is drive Z:.
function(native_path out path)
  if(EMULATOR)
    string(REPLACE "/" "\\" path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# ansi_code_page(<number>): the ANSI code page of the qent calls that follow, 1252 or 932: QENT_ACP on
# Linux, the locale under Wine, which reads LC_ALL alone (LOCPATH: where ./dev built the Japanese
# one, on a machine that lacks it).
function(ansi_code_page number)
  if(NOT EMULATOR)
    set(ENV{QENT_ACP} ${number})
  elseif(number EQUAL 932)
    set(ENV{LC_ALL} ja_JP.UTF-8)
    if(EXISTS "${LOCALES}/ja_JP.UTF-8")
      set(ENV{LOCPATH} "${LOCALES}")
    endif()
  else()
    unset(ENV{LC_ALL})
  endif()
endfunction()

# qent_expect(EXIT <code> [OUTPUT <regex>] [ERROR <regex>] [SAVE <variable>] [QENT <program>] [DIR <folder>]
#             [AS <program>...] [CONFIG] ARGS <arguments>...)
# SAVE keeps the standard output (line ends as LF) in the caller's variable; DIR is the working
# folder; AS comes in front of the whole command (the program that drops root's rights). Without
# CONFIG the call looks for no project file (--no-config), whatever lies above the scratch folder.
function(qent_expect)
  cmake_parse_arguments(PARSE_ARGV 0 call "CONFIG" "EXIT;OUTPUT;ERROR;SAVE;QENT;DIR" "AS;ARGS")
  if(NOT call_CONFIG)
    list(PREPEND call_ARGS --no-config)
  endif()
  if(NOT call_QENT)
    set(call_QENT "${QENT}")
  endif()
  if(NOT call_DIR)
    set(call_DIR "${SCRATCH}")
  endif()
  # A list's empty items vanish from a command line: each goes as a mark that sh turns back into
  # an empty argument.
  set(arguments)
  set(empties OFF)
  foreach(argument IN LISTS call_ARGS)
    if(argument STREQUAL "")
      set(argument "<empty argument>")
      set(empties ON)
    endif()
    list(APPEND arguments "${argument}")
  endforeach()
  set(unmark)
  if(empties)
    # (Lines, not semicolons, which would cut the script into list items.)
    set(unmark /bin/sh -c "for a do shift\n[ \"$a\" = '<empty argument>' ] && a=\nset -- \"$@\" \"$a\"\ndone\nexec \"$@\"" sh)
  endif()
  execute_process(COMMAND ${unmark} ${call_AS} ${EMULATOR} ${call_QENT} ${arguments} RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY "${call_DIR}")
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
  if(call_SAVE)
    set(${call_SAVE} "${out}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: '${actual}', expected '${expected}'")
  endif()
endfunction()

# xpath_expect(<file> <expression> <expected>): the XML file read back by a real parser.
function(xpath_expect file expression expected)
  execute_process(COMMAND ${XMLLINT} --xpath "${expression}" "${file}" RESULT_VARIABLE code OUTPUT_VARIABLE value
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "xmllint --xpath '${expression}' ${file}: ${err}")
  endif()
  string(REGEX REPLACE "\n$" "" value "${value}")
  expect_equal("${expression}" "${value}" "${expected}")
endfunction()

function(expect_wellformed_xml file)
  execute_process(COMMAND ${XMLLINT} --noout "${file}" RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    file(READ "${file}" document)
    message(FATAL_ERROR "${file} is no well-formed XML:\n${err}\n${document}")
  endif()
endfunction()

# The required fields of a SARIF 2.1.0 log, and of each of its results.
function(expect_sarif log results)
  string(JSON version GET "${log}" version)
  expect_equal("SARIF version" "${version}" "2.1.0")
  string(JSON driver GET "${log}" runs 0 tool driver name)
  expect_equal("SARIF tool" "${driver}" "qent")
  string(JSON count LENGTH "${log}" runs 0 results)
  expect_equal("SARIF results" "${count}" "${results}")
  math(EXPR last "${count} - 1")
  foreach(k RANGE ${last})
    string(JSON rule GET "${log}" runs 0 results ${k} ruleId)
    string(JSON text GET "${log}" runs 0 results ${k} message text)
    string(JSON uri GET "${log}" runs 0 results ${k} locations 0 physicalLocation artifactLocation uri)
    if(rule STREQUAL "" OR text STREQUAL "" OR uri STREQUAL "")
      message(FATAL_ERROR "SARIF result ${k} lacks its rule, text or location")
    endif()
  endforeach()
endfunction()

# expect_findings_json(<text> json|jsonl): the report validated against the findings' JSON Schema.
function(expect_findings_json text form)
  # Beside the scratch folder, whose tree some scenarios compare.
  set(report "${SCRATCH}.report.${form}")
  file(WRITE "${report}" "${text}")
  execute_process(COMMAND ${PYTHON} ${VALIDATE_FINDINGS} ${FINDINGS_SCHEMA} ${form} "${report}"
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${form} report breaks its schema:\n${err}\n${text}")
  endif()
endfunction()

# expect_valid_sarif(<file>): the validator of code scanning's checks finds no error and no warning,
# the tool's informationUri aside (qent has no page of its own).
function(expect_valid_sarif file)
  if(NOT SARIF_MULTITOOL)
    message(FATAL_ERROR "the SARIF validator is missing: ./dev test installs it into build/sarif-multitool")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DOTNET_SYSTEM_GLOBALIZATION_INVARIANT=1 ${SARIF_MULTITOOL} validate
                          --rule-kind "Gh;Sarif" "${file}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "[^\n]*: (error|warning) [^\n]*" faults "${out}${err}")
  list(FILTER faults EXCLUDE REGEX "warning SARIF2005: [^\n]*'informationUri'")
  if(NOT code EQUAL 0 OR faults OR NOT out MATCHES "1 files scanned")
    file(READ "${file}" log)
    message(FATAL_ERROR "the SARIF validator finds faults in ${file} (exit ${code}):\n${out}${err}\n${log}")
  endif()
endfunction()

function(write_settings file)
  file(WRITE "${file}" "${ARGN}")
endfunction()

set(at_defaults "RESOURCE\r\n\tBOOL8_OPTION: YES\r\n\tINDEX_CHECK: NO\r\n\tBOOT_PROJECT: NO\r\n\tPROCESS_DATA: MARKED\r\n\tCSV: MARKED\r\n\tUSE_RESERVE: MARKED_POUS\r\nEND_RESOURCE\r\n")

# A project whose run changes one settings file (ResA, which has its I/O target) and whose task
# fits its unit: no error message. The node list lies outside the project folder.
function(make_clean_project folder)
  file(MAKE_DIRECTORY "${folder}/project/C/Conf1/R/ResA")
  write_settings("${folder}/project/C/Conf1/R/ResA/ResA.SET" "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tIO_TARGET: T1\r\nEND_RESOURCE\r\n")
  file(WRITE "${folder}/project/C/Conf1/R/ResA/TaskA1.set" "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n")
  file(WRITE "${folder}/project/Plant.ini" "[PROCTYPES]\nA=TypeA\n")
  file(WRITE "${folder}/nodes.txt" "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\nTASK,3,TaskA1,x,TypeA\n")
endfunction()

# The clean project, and ResB with no target whose task has no file, and a task of ResA whose
# interval breaks the unit on line 2.
function(make_faulty_project folder)
  make_clean_project("${folder}")
  file(MAKE_DIRECTORY "${folder}/project/C/Conf1/R/ResB")
  write_settings("${folder}/project/C/Conf1/R/ResB/ResB.SET" "${at_defaults}")
  file(WRITE "${folder}/project/C/Conf1/R/ResA/TaskA2.set" "TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n")
  file(WRITE "${folder}/nodes.txt" "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\nTASK,3,TaskA1,x,TypeA\n"
                                   "TASK,3,TaskA2,x,TypeA\nRESOURCE,2,ResB,TypeA\nTASK,3,TaskB1,x,TypeA\n")
endfunction()

# The text report's last line, which counts what the run went over and found.
set(summary "summary: [0-9]+ resources?, [0-9]+ tasks?, [0-9]+ errors?, [0-9]+ warnings?, [0-9]+ files? (changed|would change), (task check off, )?[0-9]+\\.[0-9][0-9] s\n")

native_path(scratch "${SCRATCH}")
set(project_args --ini "${scratch}/project/Plant.ini" --nodes "${scratch}/nodes.txt" --project "${scratch}/project")

if(SCENARIO STREQUAL "set-defaults")
  file(MAKE_DIRECTORY "${SCRATCH}/Res")
  configure_file("${FIXTURES}/settings/typical.SET" "${SCRATCH}/Res/Res.SET" COPYONLY)
  file(SHA256 "${SCRATCH}/Res/Res.SET" before)
  qent_expect(EXIT 4 OUTPUT "^would change\n$" ARGS set-defaults --check "${scratch}/Res" Res)
  qent_expect(EXIT 4 OUTPUT "^would change\n--- a/Res.SET\n\\+\\+\\+ b/Res.SET\n@@ -1,[0-9]+ \\+1,[0-9]+ @@\n-RESOURCE ResA\n-\tBOOL8_OPTION: NO\n-\tINDEX_CHECK: NO\n\\+RESOURCE\n\\+\tBOOL8_OPTION: YES\n\\+\tINDEX_CHECK: NO\n"
              ARGS set-defaults --check --diff "${scratch}/Res" Res)
  file(SHA256 "${SCRATCH}/Res/Res.SET" after)
  expect_equal("Res.SET after --check" "${after}" "${before}")
  qent_expect(EXIT 0 OUTPUT "^changed\n$" ARGS set-defaults "${scratch}/Res" Res)
  qent_expect(EXIT 0 OUTPUT "^unchanged\n$" ARGS set-defaults "${scratch}/Res" Res)
  qent_expect(EXIT 0 OUTPUT "^unchanged\n$" ARGS set-defaults --check --diff "${scratch}/Res" Res)
  qent_expect(EXIT 1 OUTPUT "^$" ERROR "Missing.SET" ARGS set-defaults "${scratch}/Res" Missing)
  qent_expect(EXIT 1 OUTPUT "^$" ERROR "Missing.SET" ARGS set-defaults --check "${scratch}/Res" Missing)
  qent_expect(EXIT 2 ARGS set-defaults "${scratch}/Res")
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "RESOURCE_NAME is required" ARGS set-defaults --check "${scratch}/Res")
  set(empty_usage "^qent: the resource folder and the resource name must not be empty\n$")
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "${empty_usage}" ARGS set-defaults "${scratch}/Res" "")
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "${empty_usage}" ARGS set-defaults --check "" Res)
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "${empty_usage}" ARGS --library "${HOOK_LIBRARY}" set-defaults "${scratch}/Res" "")
  qent_expect(EXIT 2 ERROR "--check" ARGS set-defaults --diff "${scratch}/Res" Res)
  file(GLOB left RELATIVE "${SCRATCH}/Res" "${SCRATCH}/Res/*")
  expect_equal("files in Res" "${left}" "Res.SET")
  # A file at its defaults but for its line ends is rewritten, and says so.
  file(MAKE_DIRECTORY "${SCRATCH}/Ends")
  string(REPLACE "\r\n" "\n" lf_defaults "${at_defaults}")
  write_settings("${SCRATCH}/Ends/Ends.SET" "${lf_defaults}")
  qent_expect(EXIT 4 OUTPUT "^would change \\(line ends\\)\n$" ARGS set-defaults --check "${scratch}/Ends" Ends)
  qent_expect(EXIT 0 OUTPUT "^changed \\(line ends\\)\n$" ARGS set-defaults "${scratch}/Ends" Ends)
  qent_expect(EXIT 0 OUTPUT "^unchanged\n$" ARGS set-defaults "${scratch}/Ends" Ends)
  # A folder named outside ASCII but inside the ANSI code page: qent reads its command line in
  # UTF-8 (on Windows from the UTF-16 command line, which the narrow one spells in code page 1252)
  # and hands the library the folder's path in the ANSI code page.
  ansi_code_page(1252)
  file(MAKE_DIRECTORY "${SCRATCH}/Résumé")
  configure_file("${FIXTURES}/settings/typical.SET" "${SCRATCH}/Résumé/Res.SET" COPYONLY)
  qent_expect(EXIT 0 OUTPUT "^changed\n$" ARGS set-defaults "${scratch}/Résumé" Res)

elseif(SCENARIO STREQUAL "project-path")
  qent_expect(EXIT 0 OUTPUT "^D:\\\\Plant\\\\Line1\n$" ARGS project-path Cfg1 "D:\\Plant\\Line1\\C\\Cfg1\\R\\Res1")
  qent_expect(EXIT 1 OUTPUT "^$" ARGS project-path Cfg "D:\\Plant\\C\\Cfg1\\R\\Res1")
  qent_expect(EXIT 2 OUTPUT "^$" ARGS project-path "" "D:\\Plant\\C\\Cfg1\\R")
  qent_expect(EXIT 2 OUTPUT "^$" ARGS project-path Cfg1 "")
  qent_expect(EXIT 2 ARGS project-path Cfg1)

elseif(SCENARIO STREQUAL "online-mode")
  # A qent of its own, away from the stand-in; the stand-in is put on the search path in turn.
  set(alone "${SCRATCH}/alone")
  # The libraries with every name the loader looks for (on Linux, links to the versioned file).
  get_filename_component(library_folder "${HOOK_LIBRARY}" DIRECTORY)
  file(GLOB libraries "${library_folder}/*QentHandleResource*" "${library_folder}/*QentEngCommonLib*")
  file(COPY "${QENT}" DESTINATION "${alone}")
  file(COPY ${libraries} DESTINATION "${alone}" FOLLOW_SYMLINK_CHAIN)
  get_filename_component(name "${QENT}" NAME)
  get_filename_component(standin_folder "${STANDIN}" DIRECTORY)
  set(broken "${SCRATCH}/broken")
  file(WRITE "${broken}/QentBvkDdeC.exe" "not a program\n")
  file(CHMOD "${broken}/QentBvkDdeC.exe" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # search_path(<folder>): where the query program is looked up, the Windows build's PATH taken
  # from WINEPATH.
  macro(search_path folder)
    if(EMULATOR)
      native_path(wine_folder "${folder}")
      set(ENV{WINEPATH} "${wine_folder}")
    else()
      set(ENV{PATH} "${folder}")
    endif()
  endmacro()

  search_path("${SCRATCH}/empty")
  # The product's folder holds no query program: the build's own qent finds none either.
  qent_expect(EXIT 3 OUTPUT "^query program not found\n$" ARGS online-mode "C:\\Proj")
  qent_expect(EXIT 3 OUTPUT "^query program not found\n$" ERROR "QentBvkDdeC.exe" QENT "${alone}/${name}"
              ARGS online-mode "C:\\Proj")
  search_path("${broken}")
  qent_expect(EXIT 3 OUTPUT "^failed\n$" ERROR "did not start: CreateProcess" QENT "${alone}/${name}"
              ARGS online-mode "C:\\Proj")
  search_path("${standin_folder}")
  set(ENV{QENT_STANDIN_EXIT_CODE} 0)
  qent_expect(EXIT 0 OUTPUT "^offline\n$" QENT "${alone}/${name}" ARGS online-mode "C:\\Proj")
  if(EMULATOR)
    # The online answer needs the exit code's second byte, which only Windows passes on.
    set(ENV{QENT_STANDIN_EXIT_CODE} 0x601)
    qent_expect(EXIT 0 OUTPUT "^online\n$" QENT "${alone}/${name}" ARGS online-mode "C:\\Proj")
  endif()
  qent_expect(EXIT 2 OUTPUT "^$" ARGS online-mode "")
  qent_expect(EXIT 2 ARGS online-mode)

elseif(SCENARIO STREQUAL "run-inputs")
  # What stops a run before it starts, said as such.
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "lacks INIFILE, NODES and PROJECT" ARGS run "")
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "lacks NODES and PROJECT" ARGS run --json "INIFILE=\"${scratch}/none.ini\"")
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "lacks PROJECT" ARGS run "INIFILE=a NODES=b PROJECT=\"\"")
  qent_expect(EXIT 3 OUTPUT "^$" ERROR "project folder [^\n]*nowhere does not exist"
              ARGS run --ini "${scratch}/none.ini" --nodes "${scratch}/none.txt" --project "${scratch}/nowhere")
  file(WRITE "${SCRATCH}/file" "")
  qent_expect(EXIT 3 OUTPUT "^$" ERROR "is not a folder"
              ARGS run --ini "${scratch}/none.ini" --nodes "${scratch}/none.txt" --project "${scratch}/file")
  # An input that cannot be read stops the run with 3 and is named on stderr; the report still
  # carries the message as the host hears it. A folder is no file either.
  file(WRITE "${SCRATCH}/Plant.ini" "[PROCTYPES]\nA=TypeA\n")
  file(WRITE "${SCRATCH}/Other.ini" "[OTHER]\nA=TypeA\n")
  file(MAKE_DIRECTORY "${SCRATCH}/folder")
  foreach(case "none.ini;nodes.txt;INI file [^\n]*none.ini" "folder;nodes.txt;INI file [^\n]*folder"
               "Plant.ini;none.txt;node list [^\n]*none.txt" "Plant.ini;folder;node list [^\n]*folder")
    list(GET case 0 ini)
    list(GET case 1 nodes)
    list(GET case 2 named)
    qent_expect(EXIT 3 OUTPUT "^error: FileOpenError \\([^\n]*(none|folder)[^\n]*\\)\n${summary}$" ERROR "cannot read the ${named}\n"
                ARGS run --ini "${scratch}/${ini}" --nodes "${scratch}/${nodes}" --project "${scratch}")
  endforeach()
  qent_expect(EXIT 3 SAVE lines ERROR "cannot read the INI file" ARGS run --format jsonl --ini "${scratch}/none.ini"
              --nodes "${scratch}/nodes.txt" --project "${scratch}")
  expect_findings_json("${lines}" jsonl)
  if(NOT lines MATCHES "\"rule\": *\"input-unreadable\"[^\n]*\n{\"summary\":[^\n]*\"completed\":false}}\n$")
    message(FATAL_ERROR "the jsonl report lacks the unreadable input: ${lines}")
  endif()
  # A readable INI file without the processor types is the project's fault: a finding, not 3.
  qent_expect(EXIT 1 OUTPUT "^error: FileOpenError \\([^\n]*Other.ini\\)\n${summary}$" ERROR "^$"
              ARGS run --ini "${scratch}/Other.ini" --nodes "${scratch}/none.txt" --project "${scratch}")
  # A node list that names no resource is a warning, and warnings leave the exit code alone.
  file(WRITE "${SCRATCH}/nodes.txt" "CONFIGURATION,1,Conf1\n")
  qent_expect(EXIT 0 OUTPUT "^warning: The node list names no resource \\([^\n]*nodes.txt\\)\n"
              ARGS run --ini "${scratch}/Plant.ini" --nodes "${scratch}/nodes.txt" --project "${scratch}")

elseif(SCENARIO STREQUAL "run-formats")
  make_faulty_project("${SCRATCH}")
  set(faults "^progress: [^\n]* default ResA -+\nerror: There is no target setting[^\n]*\\(ResB\\)\n"
             "error: The task interval [^\n]*\\(ResA TaskA2\\)\nerror: FileOpenError \\([^\n]*TaskB1.set\\)\n${summary}$")
  string(JOIN "" faults ${faults})
  qent_expect(EXIT 1 OUTPUT "${faults}" ARGS run ${project_args})
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 OUTPUT "${faults}" ARGS run --format text ${project_args})
  # The summary counts the node list's lines, the errors and the files the run changed; --quiet
  # leaves it out.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 OUTPUT "\nsummary: 2 resources, 3 tasks, 3 errors, 0 warnings, 1 file changed, [0-9]+\\.[0-9][0-9] s\n$"
              ARGS run ${project_args})
  qent_expect(EXIT 1 OUTPUT "\nsummary: 2 resources, 3 tasks, 3 errors, 0 warnings, 0 files changed, " ARGS run ${project_args})
  make_faulty_project("${SCRATCH}")
  string(REPLACE "${summary}$" "$" quiet "${faults}")
  qent_expect(EXIT 1 OUTPUT "${quiet}" ARGS run --quiet ${project_args})

  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 SAVE json ARGS run --json ${project_args})
  expect_findings_json("${json}" json)
  string(JSON version GET "${json}" version)
  expect_equal("JSON version" "${version}" 1)
  string(JSON count LENGTH "${json}" findings)
  expect_equal("--json findings" "${count}" 4)
  string(JSON severity GET "${json}" findings 0 severity)
  expect_equal("first severity" "${severity}" "progress")
  # The interval's finding with every field that applies, and only those.
  string(JSON interval GET "${json}" findings 2)
  string(JSON fields LENGTH "${interval}")
  expect_equal("fields of the interval's finding" "${fields}" 8)
  foreach(field "severity:error" "rule:task-interval-unit" "configuration:Conf1" "resource:ResA" "task:TaskA2"
                "file:project/C/Conf1/R/ResA/TaskA2.set" "line:2")
    string(REGEX MATCH "^[^:]+" name "${field}")
    string(REGEX REPLACE "^[^:]+:" "" value "${field}")
    string(JSON got GET "${interval}" ${name})
    expect_equal("the interval's ${name}" "${got}" "${value}")
  endforeach()
  foreach(field resources tasks errors warnings changes)
    string(JSON value${field} GET "${json}" summary ${field})
  endforeach()
  expect_equal("summary" "${valueresources} ${valuetasks} ${valueerrors} ${valuewarnings} ${valuechanges}" "2 3 3 0 0")
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 SAVE same ARGS run --format json ${project_args})
  expect_equal("--format json" "${same}" "${json}")

  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 SAVE lines ARGS run --format jsonl ${project_args})
  expect_findings_json("${lines}" jsonl)
  string(REGEX MATCHALL "[^\n]+" lines "${lines}")
  list(LENGTH lines count)
  expect_equal("jsonl lines" "${count}" 5)
  list(GET lines 3 last)
  string(JSON severity GET "${last}" severity)
  expect_equal("last jsonl finding" "${severity}" "error")
  list(GET lines 4 summary_line)
  string(JSON errors GET "${summary_line}" summary errors)
  expect_equal("jsonl summary errors" "${errors}" 3)

  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 SAVE sarif ARGS run --format sarif ${project_args})
  expect_sarif("${sarif}" 4)
  string(JSON rule GET "${sarif}" runs 0 results 2 ruleId)
  expect_equal("interval rule" "${rule}" "task-interval-unit")
  string(JSON uri GET "${sarif}" runs 0 results 2 locations 0 physicalLocation artifactLocation uri)
  expect_equal("interval file" "${uri}" "project/C/Conf1/R/ResA/TaskA2.set")
  string(JSON line GET "${sarif}" runs 0 results 2 locations 0 physicalLocation region startLine)
  expect_equal("interval line" "${line}" 2)

  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 SAVE junit ARGS run --format junit ${project_args})
  file(WRITE "${SCRATCH}/junit.xml" "${junit}")
  expect_wellformed_xml("${SCRATCH}/junit.xml")
  xpath_expect("${SCRATCH}/junit.xml" "count(//testcase)" 6)
  xpath_expect("${SCRATCH}/junit.xml" "count(//failure)" 3)
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@name='TaskA2']/failure/@type)" "task-interval-unit")
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@name='TaskB1']/failure/@type)" "input-unreadable")
  xpath_expect("${SCRATCH}/junit.xml" "count(//testcase[@name='TaskA1']/*)" 0)
  qent_expect(EXIT 2 ARGS run --format xml ${project_args})

  # Every 32-bit language identifier is one: those that are not Japanese give the English texts.
  foreach(language 0xFFFFFFFF 4294967295 0 0x0409)
    make_faulty_project("${SCRATCH}")
    qent_expect(EXIT 1 OUTPUT "${faults}" ARGS run --lang ${language} ${project_args})
  endforeach()
  qent_expect(EXIT 2 ARGS run --lang 0x100000000 ${project_args})
  qent_expect(EXIT 2 ARGS run --lang 4294967296 ${project_args})

  # An error message counts for the exit code whatever comes after it: here the forced defaults of
  # the resource that follows the one without a target.
  make_clean_project("${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}/project/C/Conf1/R/ResB")
  write_settings("${SCRATCH}/project/C/Conf1/R/ResB/ResB.SET" "${at_defaults}")
  file(WRITE "${SCRATCH}/nodes.txt" "CONFIGURATION,1,Conf1\nRESOURCE,2,ResB,TypeA\nRESOURCE,2,ResA,TypeA\n")
  qent_expect(EXIT 1 OUTPUT "^error: There is no target setting[^\n]*\\(ResB\\)\nprogress: [^\n]* default ResA -+\n${summary}$"
              ARGS run ${project_args})

elseif(SCENARIO STREQUAL "run-check")
  make_clean_project("${SCRATCH}")
  file(SHA256 "${SCRATCH}/project/C/Conf1/R/ResA/ResA.SET" before)
  qent_expect(EXIT 4 OUTPUT "^would change: project/C/Conf1/R/ResA/ResA.SET\nprogress: [^\n]*ResA[^\n]*\n${summary}$"
              ARGS run --check ${project_args})
  # The diff alone on standard output, the text report on standard error.
  qent_expect(EXIT 4 OUTPUT "^--- a/C/Conf1/R/ResA/ResA.SET\n\\+\\+\\+ b/C/Conf1/R/ResA/ResA.SET\n@@ -1,4 \\+1,9 @@\n RESOURCE\n-\tBOOL8_OPTION: NO\n\\+\tBOOL8_OPTION: YES\n \tIO_TARGET: T1\n"
              ERROR "^would change: project/C/Conf1/R/ResA/ResA.SET\nprogress: [^\n]*ResA[^\n]*\n${summary}$"
              ARGS run --check --diff ${project_args})
  # Beside another report on standard output the diff needs a file of its own.
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "--diff=FILE" ARGS run --check --diff --format json ${project_args})
  qent_expect(EXIT 4 SAVE json ARGS run --check "--diff=${scratch}.patch" --format json ${project_args})
  file(READ "${SCRATCH}.patch" patch)
  if(NOT patch MATCHES "^--- a/C/Conf1/R/ResA/ResA.SET\n")
    message(FATAL_ERROR "--diff=FILE holds no diff: ${patch}")
  endif()
  expect_findings_json("${json}" json)
  string(JSON severity GET "${json}" findings 0 severity)
  string(JSON changes GET "${json}" summary changes)
  expect_equal("the change and its count" "${severity} ${changes}" "change 1")
  string(JSON diff GET "${json}" findings 0 diff)
  if(NOT diff MATCHES "^--- a/C/Conf1/R/ResA/ResA.SET\n")
    message(FATAL_ERROR "the would-change entry lacks its diff: ${json}")
  endif()
  file(SHA256 "${SCRATCH}/project/C/Conf1/R/ResA/ResA.SET" after)
  expect_equal("ResA.SET after --check" "${after}" "${before}")
  file(GLOB_RECURSE files RELATIVE "${SCRATCH}" "${SCRATCH}/*")
  list(REMOVE_ITEM files EngSystem.log)
  list(SORT files)
  expect_equal("files after --check" "${files}"
               "nodes.txt;project/C/Conf1/R/ResA/ResA.SET;project/C/Conf1/R/ResA/TaskA1.set;project/Plant.ini")
  # The real run changes the file; then there is nothing left to change.
  qent_expect(EXIT 0 OUTPUT "^progress: [^\n]*ResA[^\n]*\n${summary}$" ARGS run ${project_args})
  qent_expect(EXIT 0 OUTPUT "^$" ARGS run --check --diff ${project_args})
  # Changes and errors at once.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 5 OUTPUT "^would change: project/C/Conf1/R/ResA/ResA.SET\nprogress: [^\n]*\n.*\nerror: FileOpenError [^\n]*\n${summary}$"
              ARGS run --check ${project_args})
  qent_expect(EXIT 5 SAVE sarif ARGS run --check --format sarif ${project_args})
  expect_sarif("${sarif}" 5)
  string(JSON rule GET "${sarif}" runs 0 results 0 ruleId)
  expect_equal("would-change rule" "${rule}" "would-change")
  qent_expect(EXIT 5 SAVE junit ARGS run --check --format junit ${project_args})
  file(WRITE "${SCRATCH}/junit.xml" "${junit}")
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@name='ResA']/failure/@type)" "would-change")

elseif(SCENARIO STREQUAL "run-hostile-texts")
  # Names that are markup, with a control character XML 1.0 forbids and the end of a CDATA
  # section: the messages carry them, and the reports must still parse.
  string(ASCII 1 control)
  set(name "R<&>\"'${control}]]>")
  file(MAKE_DIRECTORY "${SCRATCH}/project")
  file(WRITE "${SCRATCH}/project/Plant.ini" "[PROCTYPES]\nA=TypeA\n")
  file(WRITE "${SCRATCH}/nodes.txt" "CONFIGURATION,1,C&1\nRESOURCE,2,${name},TypeA\nTASK,3,T<${control}>,x,TypeA\n")
  qent_expect(EXIT 1 SAVE junit ARGS run --format junit ${project_args})
  file(WRITE "${SCRATCH}/junit.xml" "${junit}")
  expect_wellformed_xml("${SCRATCH}/junit.xml")
  xpath_expect("${SCRATCH}/junit.xml" "count(//testcase)" 3)
  # The resource has no settings file: it cannot be brought to its defaults, and has no target.
  xpath_expect("${SCRATCH}/junit.xml" "count(//failure)" 3)
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@classname='resource.C&1']/failure[1]/@type)"
               "settings-not-written")
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@classname='resource.C&1']/failure[2]/@type)" "io-target-missing")
  xpath_expect("${SCRATCH}/junit.xml" "contains(//testcase[@classname='resource.C&1']/@name, 'R<&>\"')" "true")
  xpath_expect("${SCRATCH}/junit.xml" "contains(//testcase[@classname='resource.C&1']/failure[2]/@message, ']]>)')"
               "true")
  # The page: every name escaped, the control shown as \x01.
  qent_expect(EXIT 1 SAVE page ARGS run --format html ${project_args})
  string(FIND "${page}" "<span class=\"name\">R&lt;&amp;&gt;&quot;&#39;\\x01]]&gt;</span>" found)
  if(found EQUAL -1 OR page MATCHES "]]>|<R|<T|${control}")
    message(FATAL_ERROR "the page lets a name through unescaped:\n${page}")
  endif()
  qent_expect(EXIT 1 SAVE sarif ARGS run --format sarif ${project_args})
  expect_sarif("${sarif}" 3)
  string(JSON text GET "${sarif}" runs 0 results 1 message text)
  string(FIND "${text}" "(${name})" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the SARIF message lost the name: ${text}")
  endif()

elseif(SCENARIO STREQUAL "run-html")
  # The page on either build: the check's findings at their lines, the change with its diff, the
  # rules explained, and nothing that runs or loads.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 5 OUTPUT "^would change: [^\n]*\n" ARGS run --check "--diff=${scratch}.patch" --format "html=${scratch}/qent.html"
                                                       --format text ${project_args})
  file(READ "${SCRATCH}/qent.html" page)
  foreach(part "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
               "<span class=\"kind\">task</span> <span class=\"name\">TaskA2</span> <span class=\"tally\">1 error</span>"
               "project/C/Conf1/R/ResA/TaskA2.set:2</span>" "TaskB1.set)</span>"
               "<a href=\"#change-1\">project/C/Conf1/R/ResA/ResA.SET</a> would change"
               "<span class=\"add\">+\tBOOL8_OPTION: YES</span>\n" "<h3 id=\"rule-task-interval-unit\">"
               "<tr><th>files it would change</th><td class=\"n\">1</td></tr>")
    string(FIND "${page}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the page lacks '${part}':\n${page}")
    endif()
  endforeach()
  if(page MATCHES "<script|http[^-]|//")
    message(FATAL_ERROR "the page holds a script or a URL:\n${page}")
  endif()
  # On standard output, after a real run.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 OUTPUT "^<!DOCTYPE html>\n.*<tr><th>files changed</th><td class=\"n\">1</td></tr>.*</html>\n$"
              ARGS run --format html ${project_args})
  # A project file names it as any other format, and a wrong name is a usage error that lists it.
  make_faulty_project("${SCRATCH}")
  file(WRITE "${SCRATCH}/qent.toml" "ini = 'project/Plant.ini'\nnodes = 'nodes.txt'\nproject = 'project'\n"
                                    "format = ['html=page.html']\n")
  qent_expect(CONFIG EXIT 5 OUTPUT "^$" ARGS run --check)
  file(READ "${SCRATCH}/page.html" page)
  if(NOT page MATCHES "<span class=\"name\">TaskB1</span>")
    message(FATAL_ERROR "the project file's page lacks TaskB1:\n${page}")
  endif()
  file(WRITE "${SCRATCH}/qent.toml" "ini = 'project/Plant.ini'\nnodes = 'nodes.txt'\nproject = 'project'\n"
                                    "format = ['htm']\n")
  qent_expect(CONFIG EXIT 2 ERROR "gitlab, html; not htm" ARGS run --check)
  qent_expect(EXIT 2 ERROR "gitlab, html" ARGS run --format htm ${project_args})

elseif(SCENARIO STREQUAL "code-page")
  file(MAKE_DIRECTORY "${SCRATCH}/Res")
  if(EMULATOR)
    # QENT_ACP is the Linux build's; Windows has its own ANSI code page.
    set(ENV{QENT_ACP} 936)
    qent_expect(EXIT 0 OUTPUT "code page: +1252, the system's ANSI code page \\(QENT_ACP is for the Linux build"
                ARGS doctor)
  else()
    foreach(value 936 abc)
      set(ENV{QENT_ACP} ${value})
      qent_expect(EXIT 3 OUTPUT "^$" ERROR "QENT_ACP=${value} is not a code page this build converts; it knows 932, 1252, 65001"
                  ARGS set-defaults "${scratch}/Res" Res)
      qent_expect(EXIT 3 OUTPUT "^$" ERROR "QENT_ACP=${value}" ARGS run --ini a --nodes b --project "${scratch}")
      qent_expect(EXIT 3 OUTPUT "\nrun: +could not start: QENT_ACP=${value}" ARGS doctor)
    endforeach()
    set(ENV{QENT_ACP} 932)
    qent_expect(EXIT 0 OUTPUT "code page: +932, from QENT_ACP\n" ARGS doctor)
  endif()

  # The Japanese messages are code page 932 text and the names are the ANSI code page's: under 1252
  # too, each is read in its own and the report is readable UTF-8, with nothing on standard error.
  ansi_code_page(1252)
  file(COPY "${EXAMPLES}/project" DESTINATION "${SCRATCH}/example")
  qent_expect(EXIT 1 DIR "${SCRATCH}/example" ERROR "^$"
              OUTPUT "^progress: [^\n]* Press [^\n]*\nerror: ﾀｰｹﾞｯﾄの設定が行われていません。ﾀｰｹﾞｯﾄ設定ﾀﾞｲｱﾛｸﾞでﾀｰｹﾞｯﾄの設定を行って下さい。\\(Oven\\)\nerror: ﾌﾟﾛｾｯｻﾀｲﾌﾟ 'QZR_B' のﾀｽｸ周期は、5ms単位で指定してください。\\(Press Slow\\)\nerror: ﾌﾟﾛｾｯｻﾀｲﾌﾟ 'QZR_A' のﾀｽｸ周期は、10ms単位で指定してください。\\(Oven Heat\\)\nerror: FileOpenError \\([^\n]*example.project.C.Plant.R.Logger.Spare.set\\)\n${summary}$"
              ARGS run --lang 0x0411 --ini project/Plant.ini --nodes project/nodes.txt --project project)

  # A name whose bytes are no text of 932, a lead byte without its second byte: a warning that names
  # its line, which leaves the exit code alone.
  ansi_code_page(932)
  make_clean_project("${SCRATCH}")
  string(ASCII 129 lead)
  file(APPEND "${SCRATCH}/nodes.txt" "CONFIGURATION,1,Conf${lead}\n")
  qent_expect(EXIT 0 OUTPUT "\nwarning: The name Conf・ on line 4 of the node list is no text of code page 932 \\([^\n]*nodes.txt\\)\n"
              ARGS run ${project_args})
  qent_expect(EXIT 0 OUTPUT "\"rule\": *\"name-unreadable\",[^\n]*\"line\": *4" ARGS run --format jsonl ${project_args})

elseif(SCENARIO STREQUAL "doctor")
  # A settings store that is not there is said so, and is no reason for a run not to start.
  set(store_missing ": missing, so none of its values is set\n")
  if(EMULATOR)
    # The suites that ran before leave the keys of the product removed.
    qent_expect(EXIT 0 OUTPUT "^build: +Windows, 32-bit DLLs\n.*\nmachine settings: +the registry, HKEY_LOCAL_MACHINE[^\n]*, key SOFTWARE.KARVELIN.Quorvant.General${store_missing}user settings: +the registry, HKEY_CURRENT_USER, key Software.KARVELIN.NIMBRAX.QentTargetSelect.Ext${store_missing}InstallPath: .*\nlibrary: +[^\n]*QentHandleResource.dll: loaded.*\nrun: +could start\n$"
                ARGS doctor)
    set(keys "HKLM\\SOFTWARE\\KARVELIN\\Quorvant\\General" "HKCU\\Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext")
    foreach(key IN LISTS keys)
      execute_process(COMMAND ${EMULATOR} reg add "${key}" /f RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
      expect_equal("reg add ${key}" "${code}" 0)
    endforeach()
    qent_expect(EXIT 0 OUTPUT "\nmachine settings: +[^\n]*, key SOFTWARE.KARVELIN.Quorvant.General\nuser settings: +[^\n]*, key Software.KARVELIN.NIMBRAX.QentTargetSelect.Ext\nInstallPath: "
                ARGS doctor)
    foreach(key IN LISTS keys)
      execute_process(COMMAND ${EMULATOR} reg delete "${key}" /f RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
      expect_equal("reg delete ${key}" "${code}" 0)
    endforeach()
  else()
    file(MAKE_DIRECTORY "${SCRATCH}/tool/Bvk")
    file(WRITE "${SCRATCH}/tool/Bvk/RevNo.txt" "Rev 1\r\n")
    file(WRITE "${SCRATCH}/machine.ini" "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=${SCRATCH}/tool\\\nIgnoreCheckTaskScan=0\n")
    file(WRITE "${SCRATCH}/user.ini" "[Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext]\nSim=TRUE\n")
    set(ENV{PATH} "${SCRATCH}")
    qent_expect(EXIT 0 OUTPUT "^build: +Linux, native shared libraries\ncode page: +1252, from QENT_ACP\nmachine settings: +the store file ${SCRATCH}/machine.ini, key SOFTWARE.KARVELIN.Quorvant.General\nuser settings: +the store file ${SCRATCH}/user.ini, key Software.KARVELIN.NIMBRAX.QentTargetSelect.Ext\nInstallPath: +\"${SCRATCH}/tool.\"\nIgnoreCheckTaskScan: +\"0\": set, so the run examines no task\nSim: +\"TRUE\": simulation, no I/O target is needed\nrevision file: +${SCRATCH}/tool.Bvk.RevNo.txt: found\nquery program: +QentBvkDdeC.exe not found \\(error [0-9]+\\): online-mode gets no answer\nsystem log: +${SCRATCH}/EngSystem.log \\(QENT_SYSLOG\\)\nlibrary: +[^\n]*libQentHandleResource.so[.0-9]*: loaded, with its four exports\nlibrary version: [^\n]*\nproject file: +none\nrun: +could start\n$"
                ARGS doctor)
    file(REMOVE "${SCRATCH}/machine.ini" "${SCRATCH}/user.ini")
    qent_expect(EXIT 0 OUTPUT "\nmachine settings: +the store file ${SCRATCH}/machine.ini, key [^\n]*${store_missing}user settings: +the store file ${SCRATCH}/user.ini, key [^\n]*${store_missing}InstallPath: +not set: [^\n]*\nIgnoreCheckTaskScan: +not set: the run examines every task\nSim: +not set: [^\n]*\nrevision file: +none, as InstallPath is not set\n.*\nrun: +could start\n$"
                ARGS doctor)
    # One store there, the other not: each is said for itself.
    file(WRITE "${SCRATCH}/user.ini" "")
    qent_expect(EXIT 0 OUTPUT "\nmachine settings: +[^\n]*machine.ini, key [^\n]*${store_missing}user settings: +the store file ${SCRATCH}/user.ini, key Software.KARVELIN.NIMBRAX.QentTargetSelect.Ext\nInstallPath: "
                ARGS doctor)
    file(REMOVE "${SCRATCH}/user.ini")
  endif()
  qent_expect(EXIT 3 OUTPUT "\nlibrary: +not loaded: [^\n]+\n.*run: +could not start: the library could not be loaded\n$"
              ARGS --library "${scratch}/none" doctor)
  # A project's inputs, checked without running it: nothing written, exit 0 when a run could start.
  make_faulty_project("${SCRATCH}")
  file(REMOVE "${SCRATCH}/project/C/Conf1/R/ResB/ResB.SET")
  file(SHA256 "${SCRATCH}/project/C/Conf1/R/ResA/ResA.SET" before)
  qent_expect(EXIT 0 OUTPUT "\nINI file: +[^\n]*Plant.ini: readable\nnode list: +[^\n]*nodes.txt: readable, 2 resources \\(2 of a listed type\\), 3 tasks\nproject folder: +[^\n]*project: a folder\nsettings files: +missing: [^\n]*ResB.SET *\ntask files: +missing: [^\n]*TaskB1.set\nrun: +could start\n$"
              ARGS doctor ${project_args})
  file(SHA256 "${SCRATCH}/project/C/Conf1/R/ResA/ResA.SET" after)
  expect_equal("ResA.SET after doctor" "${after}" "${before}")
  qent_expect(EXIT 0 OUTPUT "\nsettings files: +missing: [^\n]*ResB.SET"
              ARGS doctor "INIFILE=\"${scratch}/project/Plant.ini\" NODES=\"${scratch}/nodes.txt\" PROJECT=\"${scratch}/project\"")
  qent_expect(EXIT 3 OUTPUT "\nINI file: +[^\n]*none.ini: cannot be read\n.*\nproject folder: +[^\n]*nowhere: not a folder\n.*run: +could not start: the INI file cannot be read; the project folder is not a folder\n$"
              ARGS doctor --ini "${scratch}/none.ini" --nodes "${scratch}/nodes.txt" --project "${scratch}/nowhere")
  qent_expect(EXIT 3 OUTPUT "\nnode list: +[^\n]*none.txt: cannot be read\n"
              ARGS doctor --ini "${scratch}/project/Plant.ini" --nodes "${scratch}/none.txt" --project "${scratch}/project")

elseif(SCENARIO STREQUAL "project-file")
  # qent.toml beside a project: a plain run anywhere under it runs the project, with the file's
  # options, every path in it taken from the file's folder.
  make_faulty_project("${SCRATCH}/team")
  file(MAKE_DIRECTORY "${SCRATCH}/team/.git" "${SCRATCH}/team/work/deeper")
  file(WRITE "${SCRATCH}/team/qent.toml" "# the team's checks\nini = 'project/Plant.ini'\nnodes = 'nodes.txt'\n"
                                         "project = 'project'\nformat = ['text', 'jsonl=reports/findings.jsonl']\n"
                                         "ignore = ['input-unreadable']\nroot = 'project'\n")
  file(MAKE_DIRECTORY "${SCRATCH}/team/reports")
  qent_expect(CONFIG EXIT 5 DIR "${SCRATCH}/team/work/deeper"
              OUTPUT "^would change: C/Conf1/R/ResA/ResA.SET\n.*error: [^\n]*\\(ResA TaskA2\\)\n${summary}$" ARGS run --check)
  file(READ "${SCRATCH}/team/reports/findings.jsonl" jsonl)
  expect_findings_json("${jsonl}" jsonl)
  if(jsonl MATCHES "input-unreadable" OR NOT jsonl MATCHES "\"file\":\"C/Conf1/R/ResA/TaskA2.set\"")
    message(FATAL_ERROR "the project file's ignore and root were not taken:\n${jsonl}")
  endif()
  # The command line overrides: its list replaces the file's, its inputs replace all of the file's.
  qent_expect(CONFIG EXIT 1 DIR "${SCRATCH}/team" OUTPUT "input-unreadable" ARGS run --check --format jsonl --fail-on error --ignore settings-forced)
  make_clean_project("${SCRATCH}/other")
  qent_expect(CONFIG EXIT 4 DIR "${SCRATCH}/team" OUTPUT "^would change: other/project/C/Conf1/R/ResA/ResA.SET\nprogress: [^\n]*\n${summary}$"
              ARGS run --check --format text --root "${scratch}" --ini "${scratch}/other/project/Plant.ini" --nodes "${scratch}/other/nodes.txt"
                   --project "${scratch}/other/project")
  qent_expect(CONFIG EXIT 0 DIR "${SCRATCH}/team/work" OUTPUT "\nproject file: +[^\n]*team.qent.toml\nINI file: +[^\n]*Plant.ini: readable\n" ARGS doctor)
  # --no-config looks for none; the search ends at the folder that holds .git.
  qent_expect(EXIT 2 DIR "${SCRATCH}/team/work" ERROR "lacks INIFILE" ARGS run)
  file(MAKE_DIRECTORY "${SCRATCH}/team/nested/.git")
  qent_expect(CONFIG EXIT 0 DIR "${SCRATCH}/team/nested" OUTPUT "\nproject file: +none\n" ARGS doctor)
  # --config names one; what cannot be read is exit 3, what is wrong exit 2 with the file, line and key.
  file(WRITE "${SCRATCH}/wrong.toml" "ini = 'a'\nnodes = 'b'\nproject = 'c'\nfail_on = ['error']\n")
  qent_expect(CONFIG EXIT 2 ERROR "wrong.toml:4: key 'fail_on' is not a key of qent.toml; did you mean 'fail-on'.\n" ARGS --config wrong.toml run)
  qent_expect(CONFIG EXIT 3 ERROR "cannot read the project file [^\n]*none.toml" ARGS --config none.toml run)
  file(WRITE "${SCRATCH}/team/work/qent.toml" "lang = [\n")
  qent_expect(CONFIG EXIT 2 DIR "${SCRATCH}/team/work" ERROR "qent.toml:[0-9]+: " ARGS run)
  qent_expect(CONFIG EXIT 2 ERROR "excludes" ARGS --config wrong.toml --no-config run)

elseif(SCENARIO STREQUAL "baseline")
  # An old project adopted with a baseline passes its check; a new finding alone fails it, marked
  # new in every format; a line moved inside its task file changes no fingerprint.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 0 OUTPUT "^baseline: 5 findings accepted in base.jsonl\n$" ARGS baseline base.jsonl ${project_args})
  file(STRINGS "${SCRATCH}/base.jsonl" lines)
  list(GET lines 0 header)
  expect_equal("the baseline's first line" "${header}" "{\"qentBaseline\":1}")
  list(LENGTH lines count)
  expect_equal("the baseline's lines" "${count}" 6)
  qent_expect(EXIT 0 OUTPUT "\nerror \\(unchanged\\): [^\n]*\\(ResA TaskA2\\)\n.*, 0 absent, [0-9.]+ s\n$"
              ARGS run --check --baseline base.jsonl ${project_args})
  # The interval moves from line 2 to line 3: the same finding.
  file(WRITE "${SCRATCH}/project/C/Conf1/R/ResA/TaskA2.set" "TYPE := CYCLIC;\r\nPRIORITY := 1;\r\nINTERVAL := T#15ms;\r\n")
  qent_expect(EXIT 0 ARGS run --check --baseline base.jsonl ${project_args})
  # A new task that breaks its unit: the one new finding, and the only one that fails the run.
  file(WRITE "${SCRATCH}/project/C/Conf1/R/ResA/TaskA3.set" "TYPE := CYCLIC;\r\nINTERVAL := T#25ms;\r\n")
  file(APPEND "${SCRATCH}/nodes.txt" "RESOURCE,2,ResA,TypeA\nTASK,3,TaskA3,x,TypeA\n")
  qent_expect(EXIT 1 SAVE jsonl ARGS run --check --baseline base.jsonl --format jsonl ${project_args})
  expect_findings_json("${jsonl}" jsonl)
  string(REGEX MATCHALL "\"baseline\":\"new\"" new "${jsonl}")
  list(LENGTH new count)
  expect_equal("new findings" "${count}" 1)
  if(NOT jsonl MATCHES "\"task\":\"TaskA3\"[^\n]*\"baseline\":\"new\"")
    message(FATAL_ERROR "TaskA3's finding is not the new one:\n${jsonl}")
  endif()
  qent_expect(EXIT 1 ARGS run --check --baseline base.jsonl --format sarif=a.sarif --format junit=a.xml --format text
              ${project_args})
  file(READ "${SCRATCH}/a.sarif" sarif)
  string(REGEX MATCHALL "\"baselineState\": \"new\"" new "${sarif}")
  list(LENGTH new count)
  expect_equal("SARIF results marked new" "${count}" 1)
  expect_valid_sarif("${SCRATCH}/a.sarif")
  xpath_expect("${SCRATCH}/a.xml" "string(/testsuites/@failures)" 1)
  # Findings of the baseline that are gone are counted.
  file(WRITE "${SCRATCH}/nodes.txt" "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\nTASK,3,TaskA1,x,TypeA\nTASK,3,TaskA2,x,TypeA\n")
  qent_expect(EXIT 0 OUTPUT ", 2 absent, " ARGS run --check --baseline base.jsonl ${project_args})
  qent_expect(EXIT 0 OUTPUT "\"absent\": 0\n" ARGS run --check --baseline base.jsonl --select task-interval-unit --format json
              ${project_args})
  # A baseline that is missing, damaged or of a later format is exit 3 with a message.
  file(WRITE "${SCRATCH}/cut.jsonl" "{\"qentBaseline\":1}\n{\"fingerprint\":\"ab")
  file(WRITE "${SCRATCH}/later.jsonl" "{\"qentBaseline\":2}\n")
  qent_expect(EXIT 3 ERROR "cannot read the baseline none.jsonl" ARGS run --check --baseline none.jsonl ${project_args})
  qent_expect(EXIT 3 ERROR "the baseline cut.jsonl cannot be used: it is damaged at line 2" ARGS run --check --baseline cut.jsonl ${project_args})
  qent_expect(EXIT 3 ERROR "later format \\(2\\)" ARGS run --check --baseline later.jsonl ${project_args})
  # Writing one: a file in its place is replaced; a folder cannot be, and --library gives no rules.
  file(MAKE_DIRECTORY "${SCRATCH}/folder.jsonl")
  qent_expect(EXIT 3 ERROR "cannot write the baseline folder.jsonl" ARGS baseline folder.jsonl ${project_args})
  qent_expect(EXIT 0 OUTPUT "^baseline: 3 findings" ARGS baseline base.jsonl ${project_args})
  qent_expect(EXIT 2 ERROR "--library" ARGS --library "${HOOK_LIBRARY}" baseline base.jsonl ${project_args})
  qent_expect(EXIT 2 ERROR "names no FILE" ARGS baseline ${project_args})

elseif(SCENARIO STREQUAL "rules")
  # Every rule that the schema names is listed, explained, and named in run's help.
  qent_expect(EXIT 0 SAVE listed ARGS rules --format json)
  file(READ "${FINDINGS_SCHEMA}" schema)
  string(JSON count LENGTH "${schema}" "$defs" finding properties rule enum)
  string(JSON listed_count LENGTH "${listed}")
  expect_equal("rules listed" "${listed_count}" "${count}")
  qent_expect(EXIT 0 SAVE help ARGS run --help)
  math(EXPR last "${count} - 1")
  foreach(k RANGE ${last})
    string(JSON id GET "${schema}" "$defs" finding properties rule enum ${k})
    string(JSON listed_id GET "${listed}" ${k} id)
    expect_equal("rule ${k}" "${listed_id}" "${id}")
    qent_expect(EXIT 0 OUTPUT "^${id}: [^\n]+\nIn a run: [a-z]+; in a check \\(--check\\): [a-z]+; [^\n]+\n\nWhat it checks: .+\n\nWhy it matters: .+\n\nExample: .+\n\nHow to mend it: .+\n$"
                ARGS rule ${id})
    qent_expect(EXIT 0 OUTPUT "\n${id} +(progress|warning|error|none) +(progress|warning|error) +[a-z]" ARGS rules)
    if(NOT help MATCHES "Rules [^\n]*[ ,]${id}(,|\n)")
      message(FATAL_ERROR "run --help does not name the rule ${id}:\n${help}")
    endif()
  endforeach()
  qent_expect(EXIT 2 ERROR "no rule has the id 'io-target-mising'; did you mean 'io-target-missing'. \\(qent rules lists them\\)\n" ARGS rule io-target-mising)
  qent_expect(EXIT 2 ERROR "no rule has the id 'x'" ARGS rule x)
  qent_expect(EXIT 2 ARGS rules --format xml)

elseif(SCENARIO STREQUAL "terminal")
  # On a terminal the text report says how far the run has come, and ends with a line of its own.
  find_program(SCRIPT script REQUIRED)
  make_faulty_project("${SCRATCH}")
  list(JOIN project_args " " joined)
  execute_process(COMMAND ${SCRIPT} -qec "${QENT} run ${joined}" /dev/null RESULT_VARIABLE code OUTPUT_VARIABLE out)
  expect_equal("exit code on a terminal" "${code}" 1)
  # The status line is redrawn at most ten times a second, so that a run this short shows no more
  # than its start.
  if(NOT out MATCHES "qent: running over 2 resources and 3 tasks" OR NOT out MATCHES "summary: 2 resources, 3 tasks, 3 errors, ")
    message(FATAL_ERROR "no progress on the terminal:\n${out}")
  endif()
  # A terminal shows the kinds in colour, unless NO_COLOR is set; a pipe never.
  string(ASCII 27 escape)
  if(NOT out MATCHES "${escape}\\[31merror${escape}\\[0m: There is no target setting")
    message(FATAL_ERROR "no colour on the terminal:\n${out}")
  endif()
  make_faulty_project("${SCRATCH}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NO_COLOR=1 ${SCRIPT} -qec "${QENT} run ${joined}" /dev/null
                  RESULT_VARIABLE code OUTPUT_VARIABLE out)
  if(NOT code EQUAL 1 OR out MATCHES "${escape}\\[3" OR NOT out MATCHES "\\[Kprogress: [^\n]*\nerror: There is no target setting")
    message(FATAL_ERROR "colour on the terminal though NO_COLOR is set (exit ${code}):\n${out}")
  endif()
  # Not on a terminal: the messages alone.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 OUTPUT "^progress: [^\n]*\nerror: [^\n]*\nerror: [^\n]*\nerror: [^\n]*\n${summary}$" ARGS run ${project_args})

elseif(SCENARIO STREQUAL "set-defaults-memory")
  # A settings file of 100 MiB under a limit of the address space: with room for the file and its
  # rewrite it is rewritten and reported as written; with less room than the file it is left whole
  # and reported as not written. A file that was written is never reported as unwritten.
  find_program(PRLIMIT prlimit REQUIRED)
  # A build whose sanitizer maps shadow memory cannot start under these limits at all.
  execute_process(COMMAND ${PRLIMIT} --as=268435456 ${QENT} --version RESULT_VARIABLE started OUTPUT_QUIET ERROR_QUIET)
  if(NOT started EQUAL 0)
    message(STATUS "qent does not start under 256 MiB of address space (a sanitizer's build): not run")
    return()
  endif()
  foreach(case "256:0:changed" "96:1:")
    string(REPLACE ":" ";" case "${case}")
    list(GET case 0 mebibytes)
    list(GET case 1 exit)
    list(GET case 2 said)
    file(REMOVE_RECURSE "${SCRATCH}")
    file(MAKE_DIRECTORY "${SCRATCH}/Big")
    execute_process(COMMAND ${PYTHON} -c "import sys
line = b'\\tNOTE_' + b'x' * 100 + b'\\r\\n'
with open(sys.argv[1], 'wb') as f:
    f.write(b'RESOURCE\\r\\n' + line * (100 * 1024 * 1024 // len(line)) + b'END_RESOURCE\\r\\n')
" "${SCRATCH}/Big/Big.SET" RESULT_VARIABLE made)
    expect_equal("the 100 MiB file made" "${made}" 0)
    file(SHA256 "${SCRATCH}/Big/Big.SET" before)
    math(EXPR bytes "${mebibytes} * 1024 * 1024")
    execute_process(COMMAND ${PRLIMIT} --as=${bytes} ${QENT} set-defaults "${SCRATCH}/Big" Big
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(SHA256 "${SCRATCH}/Big/Big.SET" after)
    # The end of the file, in hex: "USE_RESERVE: MARKED_POUS" CR LF "END_RESOURCE" CR LF.
    file(READ "${SCRATCH}/Big/Big.SET" tail OFFSET 104857500 HEX)
    string(FIND "${tail}" "5553455f524553455256453a204d41524b45445f504f55530d0a454e445f5245534f555243450d0a" defaults)
    if(exit EQUAL 0)
      if(NOT code EQUAL 0 OR NOT out STREQUAL "changed\n" OR NOT err STREQUAL "" OR after STREQUAL before
         OR defaults EQUAL -1)
        message(FATAL_ERROR "under ${mebibytes} MiB the file is not rewritten and reported as written "
                            "(exit ${code}):\n${out}${err}\nits end: ${tail}")
      endif()
    elseif(NOT code EQUAL 1 OR NOT err MATCHES "out of memory\\); nothing was written" OR NOT after STREQUAL before)
      message(FATAL_ERROR "under ${mebibytes} MiB the file is not left whole and reported as not written "
                          "(exit ${code}):\n${out}${err}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${SCRATCH}")

elseif(SCENARIO STREQUAL "terminal-opens")
  # The progress line's totals cost one more read of the node list and nothing else: a run on a
  # terminal opens the files that the same run piped opens, and the node list once more. Natively
  # strace tells the opens; under Wine its file trace tells each CreateFileW, which CreateFileA and
  # the INI reads come to as well.
  if(EMULATOR)
    set(tracer ${CMAKE_COMMAND} -E env QENT_WINEDEBUG=-all,trace+file ${EMULATOR})
    set(opening "CreateFileW L\"([^\"]*)\"")
  else()
    find_program(STRACE strace REQUIRED)
    set(opening "open(at)?\\([^\"]*\"([^\"]*)\"")
  endif()
  foreach(where piped terminal)
    make_faulty_project("${SCRATCH}")
    set(trace "${SCRATCH}/../qent-terminal-opens-${where}.trace")
    if(EMULATOR)
      set(command ${tracer} ${QENT} run ${project_args})
      set(to_trace "2>" "${trace}")
    else()
      set(command ${STRACE} -f -qq -e trace=open,openat -o "${trace}" ${QENT} run ${project_args})
      set(to_trace "")
    endif()
    if(where STREQUAL "terminal")
      # One line for the shell, each word quoted: Windows paths hold backslashes.
      list(JOIN command "' '" line)
      set(line "'${line}'")
      list(JOIN to_trace " " redirect)
      # A pseudo-terminal that waits for the program however long Wine takes to start, where script
      # gives up once its own input ends.
      execute_process(COMMAND ${PYTHON} -c "import os, pty, sys; sys.exit(os.waitstatus_to_exitcode(pty.spawn(sys.argv[1:])))"
                              sh -c "${line} ${redirect}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
      if(NOT out MATCHES "qent: running over 2 resources and 3 tasks")
        message(FATAL_ERROR "no progress on the terminal:\n${out}")
      endif()
    elseif(EMULATOR)
      execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_FILE "${trace}")
    else()
      execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out)
    endif()
    expect_equal("exit code ${where}" "${code}" 1)
    file(STRINGS "${trace}" calls REGEX "${opening}")
    set(opened_${where} "")
    foreach(call ${calls})
      if(call MATCHES "${opening}")
        set(name "${CMAKE_MATCH_1}")
        if(NOT EMULATOR)
          set(name "${CMAKE_MATCH_2}")
        endif()
        if(name MATCHES "qent-terminal-opens[/\\]")
          string(REPLACE "\\\\" "/" name "${name}")
          list(APPEND opened_${where} "${name}")
        endif()
      endif()
    endforeach()
    list(SORT opened_${where})
  endforeach()
  set(nodes -1)
  list(LENGTH opened_terminal count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(k RANGE ${last})
      list(GET opened_terminal ${k} name)
      if(nodes EQUAL -1 AND name MATCHES "/nodes\\.txt$")
        set(nodes ${k})
      endif()
    endforeach()
  endif()
  if(nodes EQUAL -1)
    message(FATAL_ERROR "the terminal's run did not read the node list:\n${opened_terminal}")
  endif()
  list(REMOVE_AT opened_terminal ${nodes})
  list(LENGTH opened_piped count)
  if(count LESS 5)
    message(FATAL_ERROR "the trace shows too few opens to tell anything:\n${opened_piped}")
  endif()
  list(JOIN opened_piped "\n" piped)
  list(JOIN opened_terminal "\n" terminal)
  expect_equal("the opens on a terminal, but for one of the node list, and piped" "${terminal}" "${piped}")

elseif(SCENARIO STREQUAL "set-defaults-memory")
  # A settings file of 100 MiB under a limit of the address space: with room for the file and its
  # rewrite it is rewritten and reported as written; with less room than the file it is left whole
  # and reported as not written. A file that was written is never reported as unwritten.
  find_program(PRLIMIT prlimit REQUIRED)
  # A build whose sanitizer maps shadow memory cannot start under these limits at all.
  execute_process(COMMAND ${PRLIMIT} --as=268435456 ${QENT} --version RESULT_VARIABLE started OUTPUT_QUIET ERROR_QUIET)
  if(NOT started EQUAL 0)
    message(STATUS "qent does not start under 256 MiB of address space (a sanitizer's build): not run")
    return()
  endif()
  foreach(case "256:0:changed" "96:1:")
    string(REPLACE ":" ";" case "${case}")
    list(GET case 0 mebibytes)
    list(GET case 1 exit)
    list(GET case 2 said)
    file(REMOVE_RECURSE "${SCRATCH}")
    file(MAKE_DIRECTORY "${SCRATCH}/Big")
    execute_process(COMMAND ${PYTHON} -c "import sys
line = b'\\tNOTE_' + b'x' * 100 + b'\\r\\n'
with open(sys.argv[1], 'wb') as f:
    f.write(b'RESOURCE\\r\\n' + line * (100 * 1024 * 1024 // len(line)) + b'END_RESOURCE\\r\\n')
" "${SCRATCH}/Big/Big.SET" RESULT_VARIABLE made)
    expect_equal("the 100 MiB file made" "${made}" 0)
    file(SHA256 "${SCRATCH}/Big/Big.SET" before)
    math(EXPR bytes "${mebibytes} * 1024 * 1024")
    execute_process(COMMAND ${PRLIMIT} --as=${bytes} ${QENT} set-defaults "${SCRATCH}/Big" Big
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(SHA256 "${SCRATCH}/Big/Big.SET" after)
    # The end of the file, in hex: "USE_RESERVE: MARKED_POUS" CR LF "END_RESOURCE" CR LF.
    file(READ "${SCRATCH}/Big/Big.SET" tail OFFSET 104857500 HEX)
    string(FIND "${tail}" "5553455f524553455256453a204d41524b45445f504f55530d0a454e445f5245534f555243450d0a" defaults)
    if(exit EQUAL 0)
      if(NOT code EQUAL 0 OR NOT out STREQUAL "changed\n" OR NOT err STREQUAL "" OR after STREQUAL before
         OR defaults EQUAL -1)
        message(FATAL_ERROR "under ${mebibytes} MiB the file is not rewritten and reported as written "
                            "(exit ${code}):\n${out}${err}\nits end: ${tail}")
      endif()
    elseif(NOT code EQUAL 1 OR NOT err MATCHES "out of memory\\); nothing was written" OR NOT after STREQUAL before)
      message(FATAL_ERROR "under ${mebibytes} MiB the file is not left whole and reported as not written "
                          "(exit ${code}):\n${out}${err}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${SCRATCH}")

elseif(SCENARIO STREQUAL "terminal-opens")
  # The progress line's totals cost one more read of the node list and nothing else: a run on a
  # terminal opens the files that the same run piped opens, and the node list once more.
  find_program(SCRIPT script REQUIRED)
  find_program(STRACE strace REQUIRED)
  list(JOIN project_args " " joined)
  foreach(where piped terminal)
    make_faulty_project("${SCRATCH}")
    set(trace "${SCRATCH}/../qent-terminal-opens-${where}.trace")
    set(command ${STRACE} -f -qq -e trace=open,openat -o "${trace}" ${QENT} run ${project_args})
    if(where STREQUAL "terminal")
      list(JOIN command " " line)
      execute_process(COMMAND ${SCRIPT} -qec "${line}" /dev/null RESULT_VARIABLE code OUTPUT_VARIABLE out)
      if(NOT out MATCHES "qent: running over 2 resources and 3 tasks")
        message(FATAL_ERROR "no progress on the terminal:\n${out}")
      endif()
    else()
      execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out)
    endif()
    expect_equal("exit code ${where}" "${code}" 1)
    file(STRINGS "${trace}" calls REGEX "open(at)?\\(")
    set(opened_${where} "")
    foreach(call ${calls})
      if(call MATCHES "\"(${SCRATCH}[^\"]*)\"")
        list(APPEND opened_${where} "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(SORT opened_${where})
  endforeach()
  list(FIND opened_terminal "${SCRATCH}/nodes.txt" nodes)
  if(nodes EQUAL -1)
    message(FATAL_ERROR "the terminal's run did not read the node list:\n${opened_terminal}")
  endif()
  list(REMOVE_AT opened_terminal ${nodes})
  list(JOIN opened_piped "\n" piped)
  list(JOIN opened_terminal "\n" terminal)
  expect_equal("the opens on a terminal, but for one of the node list, and piped" "${terminal}" "${piped}")

elseif(SCENARIO STREQUAL "usage")
  qent_expect(EXIT 2 ARGS)
  qent_expect(EXIT 2 ARGS bogus)
  qent_expect(EXIT 2 ARGS run)
  qent_expect(EXIT 2 ARGS run --ini a.ini)
  qent_expect(EXIT 2 ARGS run --lang 0xZZ "INIFILE=x")
  qent_expect(EXIT 2 ARGS run --ini a --nodes b --project c "INIFILE=x")
  qent_expect(EXIT 2 ARGS run --json --format json "INIFILE=x")
  qent_expect(EXIT 2 ERROR "--check" ARGS run --diff "INIFILE=x")
  qent_expect(EXIT 2 ERROR "double quote" ARGS run --ini "a\"b" --nodes b --project c)
  qent_expect(EXIT 0 OUTPUT "set-defaults.*doctor.*Exit codes.*\n  4  --check found files" ARGS --help)
  foreach(call run set-defaults project-path online-mode doctor)
    qent_expect(EXIT 0 OUTPUT "Usage: .*${call}.*  5  --check found files" ARGS ${call} --help)
  endforeach()
  qent_expect(EXIT 0 OUTPUT "--format.*jsonl.*sarif.*junit.*--diff" ARGS run --help)
  qent_expect(EXIT 3 ERROR "cannot load the library" ARGS --library "${scratch}/none" project-path C x)

elseif(SCENARIO STREQUAL "version")
  # The project's version, for qent and for the library it loaded from beside it.
  string(REPLACE "." "\\." version "${VERSION}")
  get_filename_component(folder "${QENT}" DIRECTORY)
  native_path(folder "${folder}")
  string(REGEX REPLACE "([][\\.+*?^$()])" "\\\\\\1" folder "${folder}")
  qent_expect(EXIT 0 OUTPUT "^qent ${version}\nlibrary ${version} ${folder}[\\/][^\n]*QentHandleResource[^\n]*\n$"
              ARGS --version)
  qent_expect(EXIT 3 ARGS --library "${scratch}/none" --version)

elseif(SCENARIO STREQUAL "run-check-read-only")
  # A check on a read-only copy of the example project, as a user whom the permissions keep out,
  # finds what a real run on a writable copy finds, and writes nothing anywhere: not in the tree,
  # not in the temporary folder, not in the system log.
  foreach(copy writable read-only)
    file(COPY "${EXAMPLES}/project" "${EXAMPLES}/tool" DESTINATION "${SCRATCH}/${copy}")
  endforeach()
  if(NOT EMULATOR)
    file(WRITE "${SCRATCH}/machine.ini" "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=${SCRATCH}/read-only/tool\\\n")
  endif()
  file(CHMOD_RECURSE "${SCRATCH}/read-only" FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(MAKE_DIRECTORY "${SCRATCH}/tmp")
  file(CHMOD "${SCRATCH}/tmp" "${SCRATCH}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
  if(EXISTS "${SCRATCH}/machine.ini")
    file(CHMOD "${SCRATCH}/machine.ini" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  set(ENV{TMPDIR} "${SCRATCH}/tmp")
  set(ENV{TMP} "${SCRATCH}/tmp")
  set(ENV{TEMP} "${SCRATCH}/tmp")
  if(UNPRIVILEGED_WINEPREFIX)
    set(ENV{QENT_UNPRIVILEGED_WINEPREFIX} "${UNPRIVILEGED_WINEPREFIX}")
  endif()
  file(GLOB_RECURSE tree RELATIVE "${SCRATCH}/read-only" "${SCRATCH}/read-only/*")
  list(SORT tree)
  set(example --format jsonl --ini project/Plant.ini --nodes project/nodes.txt --project project)
  qent_expect(EXIT 5 SAVE checked DIR "${SCRATCH}/read-only" AS "${UNPRIVILEGED}" ARGS run --check ${example})
  qent_expect(EXIT 4 OUTPUT "^would change\n$" ERROR "Press.SET cannot be written there \\(read-only\\)"
              DIR "${SCRATCH}/read-only" AS "${UNPRIVILEGED}" ARGS set-defaults --check project/C/Plant/R/Press Press)
  qent_expect(EXIT 1 SAVE real DIR "${SCRATCH}/writable" ARGS run ${example})
  expect_findings_json("${checked}" jsonl)
  # The findings alike, the warnings that a file cannot be written there aside.
  string(REGEX MATCHALL "[^\n]+" checked "${checked}")
  list(FILTER checked EXCLUDE REGEX "\"rule\":\"settings-not-written\"|^{\"summary\"")
  set(changes ${checked})
  list(FILTER checked EXCLUDE REGEX "\"severity\":\"change\"")
  list(FILTER changes INCLUDE REGEX "\"severity\":\"change\"")
  string(REGEX MATCHALL "[^\n]+" real "${real}")
  list(FILTER real EXCLUDE REGEX "^{\"summary\"")
  # A message names a file by its whole path, made from each copy's own folder.
  foreach(copy writable read-only)
    native_path(folder "${SCRATCH}/${copy}")
    string(REPLACE "\\" "\\\\" folder "${folder}")  # as JSON writes it
    string(REPLACE "${folder}" "<copy>" checked "${checked}")
    string(REPLACE "${folder}" "<copy>" real "${real}")
  endforeach()
  expect_equal("the check's findings" "${checked}" "${real}")
  list(LENGTH real count)
  expect_equal("findings of the example project" "${count}" 5)
  if(NOT changes MATCHES "\"file\":\"project/C/Plant/R/Press/Press.SET\"")
    message(FATAL_ERROR "the check does not name Press.SET as changing: ${changes}")
  endif()
  file(GLOB_RECURSE after RELATIVE "${SCRATCH}/read-only" "${SCRATCH}/read-only/*")
  list(SORT after)
  expect_equal("the read-only tree after the check" "${after}" "${tree}")
  foreach(file IN LISTS tree)
    file(SHA256 "${SCRATCH}/read-only/${file}" one)
    file(SHA256 "${EXAMPLES}/${file}" other)
    expect_equal("${file} after the check" "${one}" "${other}")
  endforeach()
  file(GLOB left RELATIVE "${SCRATCH}/tmp" "${SCRATCH}/tmp/*")
  if(EMULATOR)
    # Wine's own start leaves a folder of its own there, for each user.
    list(FILTER left EXCLUDE REGEX "^wine-")
  endif()
  expect_equal("the temporary folder after the check" "${left}" "")
  if(EXISTS "${SCRATCH}/EngSystem.log")
    message(FATAL_ERROR "the check wrote the system log")
  endif()
  file(CHMOD_RECURSE "${SCRATCH}/read-only" FILE_PERMISSIONS OWNER_READ OWNER_WRITE
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

elseif(SCENARIO STREQUAL "store-over-limit")
  # A machine settings store larger than a whole file may be (sparse: 2 GiB and 64 bytes) is
  # named, and stops every call that reads it with exit 3, never with an uncaught exception.
  find_program(TRUNCATE truncate REQUIRED)
  execute_process(COMMAND ${TRUNCATE} -s 2147483712 "${SCRATCH}/machine.ini" RESULT_VARIABLE code)
  expect_equal("making the sparse store" "${code}" 0)
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 3 OUTPUT "\nrun: +could not start: [^\n]*machine.ini" ERROR "machine.ini" ARGS doctor)
  foreach(format text json jsonl sarif junit)
    qent_expect(EXIT 3 OUTPUT "^$" ERROR "^qent: [^\n]*${SCRATCH}/machine.ini[^\n]*\n$"
                ARGS run --format ${format} ${project_args})
    qent_expect(EXIT 3 OUTPUT "^$" ERROR "^qent: [^\n]*${SCRATCH}/machine.ini[^\n]*\n$"
                ARGS run --check --format ${format} ${project_args})
  endforeach()

elseif(SCENARIO STREQUAL "run-repeated-names")
  # The same resource and task names in two configurations: each failure lands on its own case.
  foreach(configuration Conf1 Conf2)
    file(MAKE_DIRECTORY "${SCRATCH}/project/C/${configuration}/R/Res")
    file(WRITE "${SCRATCH}/project/C/${configuration}/R/Res/Slow.set" "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n")
    write_settings("${SCRATCH}/project/C/${configuration}/R/Res/Res.SET" "${at_defaults}")
  endforeach()
  write_settings("${SCRATCH}/project/C/Conf1/R/Res/Res.SET" "RESOURCE\r\n\tIO_TARGET: T1\r\nEND_RESOURCE\r\n")
  file(WRITE "${SCRATCH}/project/C/Conf2/R/Res/Slow.set" "TYPE := CYCLIC;\r\n\r\nINTERVAL := T#25ms;\r\n")
  file(WRITE "${SCRATCH}/project/Plant.ini" "[PROCTYPES]\nA=TypeA\n")
  file(WRITE "${SCRATCH}/nodes.txt" "CONFIGURATION,1,Conf1\nRESOURCE,2,Res,TypeA\nTASK,3,Slow,x,TypeA\n"
                                   "CONFIGURATION,1,Conf2\nRESOURCE,2,Res,TypeA\nTASK,3,Slow,x,TypeA\n")
  qent_expect(EXIT 1 SAVE junit ARGS run --format junit ${project_args})
  file(WRITE "${SCRATCH}/junit.xml" "${junit}")
  expect_wellformed_xml("${SCRATCH}/junit.xml")
  xpath_expect("${SCRATCH}/junit.xml" "count(//testcase)" 5)
  xpath_expect("${SCRATCH}/junit.xml" "count(//testcase[@classname='resource.Conf1']/failure)" 0)
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@classname='resource.Conf2']/failure/@type)"
               "io-target-missing")
  xpath_expect("${SCRATCH}/junit.xml" "count(//testcase[@classname='task.Conf1.Res']/failure)" 0)
  xpath_expect("${SCRATCH}/junit.xml" "string(//testcase[@classname='task.Conf2.Res']/failure/@type)"
               "task-interval-unit")
  xpath_expect("${SCRATCH}/junit.xml" "contains(//testcase[@classname='task.Conf2.Res']/failure, 'C/Conf2/R/Res/Slow.set:3')"
               "true")

elseif(SCENARIO STREQUAL "run-jobs")
  # A project whose resources repeat their names across configurations (Conf1 comes twice) and in
  # another case, whose tasks share files, with every kind of finding: --jobs 4 reports and writes
  # what --jobs 1 does, byte for byte, the text report's elapsed time aside.
  function(make_jobs_project)
    file(REMOVE_RECURSE "${SCRATCH}/project")
    file(WRITE "${SCRATCH}/project/Plant.ini" "[PROCTYPES]\nA=TypeA\nB=TypeB\nC=TypeA\n")
    set(nodes "")
    foreach(round 1 2 3)
      math(EXPR configuration "${round} % 2 + 1")
      string(APPEND nodes "CONFIGURATION,1,Conf${configuration}\n")
      foreach(r RANGE 11)
        math(EXPR name "${r} % 4")
        math(EXPR kind "(${r} + ${round}) % 3")
        set(resource "Res${name}")
        set(type TypeA)
        if(kind EQUAL 1)
          set(type TypeB)
        elseif(kind EQUAL 2)
          set(type TypeC)
        endif()
        set(dir "${SCRATCH}/project/C/Conf${configuration}/R/${resource}")
        if(kind EQUAL 0)
          write_settings("${dir}/${resource}.SET" "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tIO_TARGET: T1\r\nEND_RESOURCE\r\n")
        elseif(kind EQUAL 1)
          write_settings("${dir}/${resource}.SET" "${at_defaults}")
        endif()
        string(APPEND nodes "RESOURCE,2,${resource},${type}\nTASK,3,Slow${name},x,${type}\nTASK,3,Fast,x,${type}\n")
        math(EXPR interval "15 + 5 * (${r} % 3)")
        file(WRITE "${dir}/Slow${name}.set" "TYPE := CYCLIC;\r\nINTERVAL := T#${interval}ms;\r\n")
      endforeach()
    endforeach()
    file(WRITE "${SCRATCH}/nodes.txt" "${nodes}")
  endfunction()
  function(tree_digest out)
    file(GLOB_RECURSE files RELATIVE "${SCRATCH}/project" "${SCRATCH}/project/*")
    list(SORT files)
    set(digest "")
    foreach(f IN LISTS files)
      file(SHA256 "${SCRATCH}/project/${f}" sum)
      string(APPEND digest "${f} ${sum}\n")
    endforeach()
    set(${out} "${digest}" PARENT_SCOPE)
  endfunction()
  if(NOT EMULATOR)
    # The revision copy as well, into every resource folder (the registry's value under Wine is left
    # to the engine's own tests of threads).
    file(WRITE "${SCRATCH}/machine.ini" "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=${SCRATCH}/tool\\\n")
    file(WRITE "${SCRATCH}/tool/Bvk/RevNo.txt" "revision 7\r\n")
  endif()
  foreach(jobs 1 4)
    make_jobs_project()
    qent_expect(EXIT 5 SAVE text_${jobs} ARGS run --check --jobs ${jobs} "--diff=${scratch}/diff-${jobs}.patch"
                --format "json=${scratch}/report-${jobs}.json" --format "sarif=${scratch}/report-${jobs}.sarif"
                --format text ${project_args})
    string(REGEX REPLACE "[0-9]+\\.[0-9][0-9] s\n$" "" text_${jobs} "${text_${jobs}}")
    tree_digest(checked_${jobs})
    qent_expect(EXIT 1 SAVE real_${jobs} ARGS run --jobs ${jobs} --format json ${project_args})
    tree_digest(written_${jobs})
  endforeach()
  expect_equal("the text report of --jobs 4" "${text_4}" "${text_1}")
  foreach(report report.json report.sarif diff.patch)
    string(REPLACE "." "-1." one "${report}")
    string(REPLACE "." "-4." four "${report}")
    file(READ "${SCRATCH}/${one}" bytes_1)
    file(READ "${SCRATCH}/${four}" bytes_4)
    expect_equal("${report} of --jobs 4" "${bytes_4}" "${bytes_1}")
  endforeach()
  expect_equal("the files after a check with --jobs 4" "${checked_4}" "${checked_1}")
  expect_equal("the real run's report with --jobs 4" "${real_4}" "${real_1}")
  expect_equal("the files after a real run with --jobs 4" "${written_4}" "${written_1}")
  if(NOT real_1 MATCHES "settings-forced" OR (NOT EMULATOR AND NOT written_1 MATCHES "RevNo_QV.txt"))
    message(FATAL_ERROR "the real run changed too little: ${real_1}\n${written_1}")
  endif()
  # N from 1 to 64; a driven library runs on one thread.
  foreach(jobs 0 65 -1 x)
    qent_expect(EXIT 2 OUTPUT "^$" ERROR "--jobs" ARGS run --jobs ${jobs} ${project_args})
  endforeach()
  qent_expect(EXIT 0 OUTPUT "^$" ARGS run --check --jobs 64 --fail-on never --quiet --format json=${scratch}/64.json ${project_args})
  qent_expect(EXIT 2 ERROR "--jobs above 1" ARGS --library "${HOOK_LIBRARY}" run --jobs 2 ${project_args})

elseif(SCENARIO STREQUAL "output-writes")
  # Each line of a report reaches the system in one write, whatever standard output is: a
  # character device, a file, a pipe; a whole document in one write.
  find_program(STRACE strace REQUIRED)
  foreach(format text jsonl json sarif junit)
    foreach(target /dev/null "${SCRATCH}/out" pipe)
      make_faulty_project("${SCRATCH}")
      set(redirect OUTPUT_FILE "${target}")
      if(target STREQUAL "pipe")
        set(redirect OUTPUT_VARIABLE ignored)
      endif()
      execute_process(COMMAND ${STRACE} -f -e trace=write,writev -o "${SCRATCH}/trace" ${QENT} run --format ${format} ${project_args}
                      ${redirect} RESULT_VARIABLE code)
      expect_equal("exit code, --format ${format} to ${target}" "${code}" 1)
      file(STRINGS "${SCRATCH}/trace" writes REGEX "writev?\\(1,")
      list(LENGTH writes count)
      set(expected 1)
      if(format STREQUAL "text")
        set(expected 5)  # and the summary
      elseif(format STREQUAL "jsonl")
        set(expected 5)  # and the summary
      endif()
      expect_equal("writes of --format ${format} to ${target}" "${count}" "${expected}")
    endforeach()
    # A report to a file of its own, beside the text on standard output.
    make_faulty_project("${SCRATCH}")
    execute_process(COMMAND ${STRACE} -f -y -e trace=write,writev -o "${SCRATCH}/trace" ${QENT} run --format
                            "${format}=${SCRATCH}/report.out" ${project_args} OUTPUT_FILE /dev/null RESULT_VARIABLE code)
    expect_equal("exit code, --format ${format}=FILE" "${code}" 1)
    file(STRINGS "${SCRATCH}/trace" writes REGEX "writev?\\([0-9]+<[^>]*report.out>,")
    list(LENGTH writes count)
    expect_equal("writes of --format ${format}=FILE" "${count}" "${expected}")
  endforeach()

elseif(SCENARIO STREQUAL "run-selection")
  # --select and --ignore by rule id, --fail-on, and a mistyped option named with the nearest one.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 OUTPUT "^error: There is no target setting[^\n]*\\(ResB\\)\n${summary}$"
              ARGS run --select io-target-missing ${project_args})
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 0 OUTPUT "^progress: [^\n]*ResA -+\n${summary}$"
              ARGS run --ignore io-target-missing,task-interval-unit,input-unreadable ${project_args})
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "no rule has the id 'bogus'; the rules are settings-forced, [^\n]*would-change"
              ARGS run --select settings-forced,bogus ${project_args})
  make_faulty_project("${SCRATCH}")
  foreach(case "error:1" "change:4" "error,change:5" "never:0")
    string(REPLACE ":" ";" case "${case}")
    list(GET case 0 failOn)
    list(GET case 1 exit)
    qent_expect(EXIT ${exit} ARGS run --check --fail-on ${failOn} ${project_args})
  endforeach()
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 5 OUTPUT "^would change: project/C/Conf1/R/ResA/ResA.SET\n" ARGS run --check ${project_args})
  qent_expect(EXIT 1 OUTPUT "FileOpenError[^\n]*\n${summary}$" ARGS run --check --ignore would-change ${project_args})
  qent_expect(EXIT 2 ERROR "--fail-on" ARGS run --fail-on sometimes ${project_args})
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "qent: unknown option --fromat; did you mean --format\\?"
              ARGS run --fromat json ${project_args})
  qent_expect(EXIT 2 ERROR "qent: unknown option --chek; did you mean --check\\?" ARGS set-defaults --chek a b)

elseif(SCENARIO STREQUAL "run-ci-formats")
  # GitHub's workflow commands and GitLab's Code Quality report, against the syntax and the fields
  # their documentation gives, paths from the current folder whether the project is named
  # relative to it or whole.
  set(workflow_command "^::(notice|warning|error)( (file|line|endLine|col|endColumn|title)=[^,:]*(,(file|line|endLine|col|endColumn|title)=[^,:]*)*)?::.*$")
  foreach(inputs "--ini;project/Plant.ini;--nodes;nodes.txt;--project;project" "${project_args}")
    make_faulty_project("${SCRATCH}")
    qent_expect(EXIT 1 SAVE github ARGS run --format github ${inputs})
    string(REGEX MATCHALL "[^\n]+" lines "${github}")
    list(LENGTH lines count)
    expect_equal("workflow commands" "${count}" 4)
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "${workflow_command}")
        message(FATAL_ERROR "not a workflow command: ${line}")
      endif()
    endforeach()
    list(GET lines 0 first)
    expect_equal("the progress" "${first}"
                 "::notice file=project/C/Conf1/R/ResA/ResA.SET,title=settings-forced::---------- Resource setting has been set to default ResA ----------")
    list(GET lines 2 third)
    expect_equal("the interval" "${third}"
                 "::error file=project/C/Conf1/R/ResA/TaskA2.set,line=2,title=task-interval-unit::The task interval of the processor type 'TypeA', please specifies in 10ms. (ResA TaskA2)")
  endforeach()

  foreach(round 1 2)
    make_faulty_project("${SCRATCH}")
    qent_expect(EXIT 1 SAVE gitlab${round} ARGS run --format gitlab ${project_args})
  endforeach()
  expect_equal("the Code Quality report of a second run" "${gitlab2}" "${gitlab1}")
  string(JSON count LENGTH "${gitlab1}")
  expect_equal("Code Quality issues" "${count}" 4)
  set(fingerprints "")
  foreach(k RANGE 3)
    foreach(field description check_name fingerprint severity)
      string(JSON ${field} GET "${gitlab1}" ${k} ${field})
      if("${${field}}" STREQUAL "")
        message(FATAL_ERROR "Code Quality issue ${k} has no ${field}")
      endif()
    endforeach()
    if(NOT severity MATCHES "^(info|minor|major|critical|blocker)$")
      message(FATAL_ERROR "Code Quality issue ${k}: severity ${severity}")
    endif()
    list(APPEND fingerprints "${fingerprint}")
    string(JSON path GET "${gitlab1}" ${k} location path)
    string(JSON begin GET "${gitlab1}" ${k} location lines begin)
    if(NOT path MATCHES "^project/C/Conf1/R/" OR NOT begin MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "Code Quality issue ${k}: location ${path}:${begin}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES fingerprints)
  list(LENGTH fingerprints count)
  expect_equal("distinct fingerprints" "${count}" 4)
  string(JSON path GET "${gitlab1}" 2 location path)
  string(JSON begin GET "${gitlab1}" 2 location lines begin)
  string(JSON check GET "${gitlab1}" 2 check_name)
  expect_equal("the interval's issue" "${check} ${path}:${begin}" "task-interval-unit project/C/Conf1/R/ResA/TaskA2.set:2")

elseif(SCENARIO STREQUAL "run-several-reports")
  # One run, three reports: SARIF and JUnit to files, text on standard output.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 1 OUTPUT "^progress: [^\n]* default ResA -+\nerror: [^\n]*\nerror: [^\n]*\nerror: [^\n]*\n${summary}$"
              ARGS run --format "sarif=${scratch}/qent.sarif" --format text --format "junit=${scratch}/qent.xml"
                   ${project_args})
  file(READ "${SCRATCH}/qent.sarif" sarif)
  expect_sarif("${sarif}" 4)
  expect_wellformed_xml("${SCRATCH}/qent.xml")
  xpath_expect("${SCRATCH}/qent.xml" "count(//failure)" 3)
  # The settings were forced once, by that one run: all three reports saw it.
  xpath_expect("${SCRATCH}/qent.xml" "count(//testcase[@name='ResA']/system-out)" 1)
  qent_expect(EXIT 2 OUTPUT "^$" ERROR "more than one report on standard output"
              ARGS run --format text --format json ${project_args})
  qent_expect(EXIT 2 ERROR "not one of" ARGS run --format "xml=${scratch}/x" ${project_args})
  qent_expect(EXIT 3 OUTPUT "^$" ERROR "cannot write the report file [^\n]*nowhere"
              ARGS run --format "sarif=${scratch}/nowhere/qent.sarif" ${project_args})
  # A file that would change fails the JUnit report only where it fails the step: with --fail-on
  # error it is the resource's output, and a clean project passes both.
  file(REMOVE_RECURSE "${SCRATCH}/project")
  make_clean_project("${SCRATCH}")
  foreach(case "4;change;1;0" "0;error;0;1")
    list(GET case 0 code)
    list(GET case 1 fail_on)
    list(GET case 2 failures)
    list(GET case 3 outputs)
    qent_expect(EXIT ${code} ARGS run --check --fail-on ${fail_on} --format "junit=${scratch}/check.xml" ${project_args})
    xpath_expect("${SCRATCH}/check.xml" "count(//failure[@type='would-change'])" ${failures})
    xpath_expect("${SCRATCH}/check.xml" "count(//testcase[@name='ResA']/system-out[contains(., 'would change: ')])"
                 ${outputs})
  endforeach()
  # With the task check off, the summary says so, and JUnit skips each task line.
  make_faulty_project("${SCRATCH}")
  set(general "HKLM\\SOFTWARE\\KARVELIN\\Quorvant\\General")
  if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} reg add "${general}" /v IgnoreCheckTaskScan /d 1 /f RESULT_VARIABLE code
                    OUTPUT_QUIET ERROR_QUIET)
    expect_equal("reg add IgnoreCheckTaskScan" "${code}" 0)
  else()
    file(WRITE "${SCRATCH}/machine.ini" "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nIgnoreCheckTaskScan=1\n")
  endif()
  qent_expect(EXIT 1 OUTPUT "\nsummary: 2 resources, 3 tasks, 1 error, 0 warnings, 1 file changed, task check off, [0-9.]+ s\n$"
              ARGS run --format "junit=${scratch}/off.xml" --format text ${project_args})
  if(EMULATOR)
    # The key goes whole, as every suite leaves the product's keys.
    execute_process(COMMAND ${EMULATOR} reg delete "${general}" /f RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
    expect_equal("reg delete ${general}" "${code}" 0)
  else()
    file(REMOVE "${SCRATCH}/machine.ini")
  endif()
  xpath_expect("${SCRATCH}/off.xml" "count(//testsuite[@name='tasks']/testcase/skipped)" 3)
  xpath_expect("${SCRATCH}/off.xml" "string(//testsuite[@name='tasks']/@skipped)" 3)
  xpath_expect("${SCRATCH}/off.xml" "string(//testsuite[@name='tasks']/testcase[3]/@name)" TaskB1)

elseif(SCENARIO STREQUAL "run-paths")
  # Every format names files from the root, the current folder unless --root names another, with
  # '/' separators; a file outside the root is given whole.
  make_faulty_project("${SCRATCH}")
  native_path(outside "${SCRATCH}/none.txt")
  string(REPLACE "\\" "/" outside "${outside}")
  foreach(case "${SCRATCH};;project/C/Conf1/R/ResA/TaskA2.set" "${SCRATCH}/project;;C/Conf1/R/ResA/TaskA2.set"
               "${SCRATCH};project/C;Conf1/R/ResA/TaskA2.set" "${SCRATCH};${scratch}/project/C/Conf1;R/ResA/TaskA2.set")
    list(GET case 0 dir)
    list(GET case 1 root)
    list(GET case 2 file)
    set(root_args "")
    if(root)
      set(root_args --root "${root}")
    endif()
    make_faulty_project("${SCRATCH}")
    qent_expect(EXIT 1 DIR "${dir}" OUTPUT "\n::error file=${file},line=2,title=task-interval-unit::"
                ARGS run --format github ${root_args} ${project_args})
  endforeach()
  qent_expect(EXIT 3 SAVE lines ARGS run --format jsonl --root project --ini "${scratch}/project/Plant.ini"
              --nodes "${scratch}/none.txt" --project "${scratch}/project")
  if(NOT lines MATCHES "\"file\":\"${outside}\"")
    message(FATAL_ERROR "the node list outside the root is not named whole as ${outside}: ${lines}")
  endif()

  # SARIF as code scanning reads it: the root as %SRCROOT%, the invocation's outcome, a region for
  # every result. Both reports that carry fingerprints, SARIF and GitLab's Code Quality, give each
  # finding one of its own in the run, and the same for two copies of the project at two places,
  # whose messages name their whole paths.
  foreach(copy a b)
    make_faulty_project("${SCRATCH}/${copy}")
    native_path(copy_path "${SCRATCH}/${copy}")
    qent_expect(EXIT 1 DIR "${SCRATCH}/${copy}" ARGS run --format "sarif=${copy}.sarif" --format "gitlab=${copy}.json"
                --ini "${copy_path}/project/Plant.ini" --nodes "${copy_path}/nodes.txt" --project "${copy_path}/project")
    file(READ "${SCRATCH}/${copy}/${copy}.sarif" sarif)
    file(READ "${SCRATCH}/${copy}/${copy}.json" gitlab)
    expect_sarif("${sarif}" 4)
    string(JSON root GET "${sarif}" runs 0 originalUriBaseIds "%SRCROOT%" uri)
    if(NOT root MATCHES "^file:///.*/${copy}/$")
      message(FATAL_ERROR "%SRCROOT% is ${root}, not the folder ${copy}")
    endif()
    string(JSON success GET "${sarif}" runs 0 invocations 0 executionSuccessful)
    string(JSON code GET "${sarif}" runs 0 invocations 0 exitCode)
    expect_equal("the invocation" "${success} ${code}" "ON 1")
    string(JSON count LENGTH "${gitlab}")
    expect_equal("Code Quality issues" "${count}" 4)
    set(prints_sarif_${copy} "")
    set(prints_gitlab_${copy} "")
    foreach(k RANGE 3)
      string(JSON base GET "${sarif}" runs 0 results ${k} locations 0 physicalLocation artifactLocation uriBaseId)
      string(JSON line GET "${sarif}" runs 0 results ${k} locations 0 physicalLocation region startLine)
      expect_equal("result ${k}'s base" "${base}" "%SRCROOT%")
      string(JSON print GET "${sarif}" runs 0 results ${k} partialFingerprints "qentFinding/v2")
      list(APPEND prints_sarif_${copy} "${print}")
      string(JSON print GET "${gitlab}" ${k} fingerprint)
      list(APPEND prints_gitlab_${copy} "${print}")
    endforeach()
    expect_valid_sarif("${SCRATCH}/${copy}/${copy}.sarif")
  endforeach()
  if(NOT gitlab MATCHES "FileOpenError \\([^)]*qent-run-paths[^a-z]+b[^a-z]project")
    message(FATAL_ERROR "no message names the copy's whole path, so the copies prove nothing:\n${gitlab}")
  endif()
  foreach(format sarif gitlab)
    expect_equal("${format} fingerprints of the two copies" "${prints_${format}_b}" "${prints_${format}_a}")
    set(prints "${prints_${format}_a}")
    list(REMOVE_DUPLICATES prints)
    list(LENGTH prints count)
    expect_equal("distinct ${format} fingerprints" "${count}" 4)
  endforeach()
  # A run that cannot go through the project failed as a run; the node list is named whole.
  qent_expect(EXIT 3 ARGS run --format "sarif=${scratch}/broken.sarif" --root project --ini "${scratch}/a/project/Plant.ini"
              --nodes "${scratch}/none.txt" --project "${scratch}/a/project")
  file(READ "${SCRATCH}/broken.sarif" sarif)
  string(JSON success GET "${sarif}" runs 0 invocations 0 executionSuccessful)
  string(JSON code GET "${sarif}" runs 0 invocations 0 exitCode)
  expect_equal("the broken run's invocation" "${success} ${code}" "OFF 3")
  string(JSON uri GET "${sarif}" runs 0 results 0 locations 0 physicalLocation artifactLocation uri)
  if(NOT uri MATCHES "^file:///.*/none.txt$")
    message(FATAL_ERROR "the node list outside the root is ${uri}")
  endif()
  expect_valid_sarif("${SCRATCH}/broken.sarif")
  # The check's changes, with their diffs, and the example project.
  make_faulty_project("${SCRATCH}")
  qent_expect(EXIT 5 ARGS run --check --diff --format "sarif=${scratch}/check.sarif" ${project_args})
  expect_valid_sarif("${SCRATCH}/check.sarif")
  file(COPY "${EXAMPLES}/project" DESTINATION "${SCRATCH}/example")
  qent_expect(EXIT 1 DIR "${SCRATCH}/example" ARGS run --format sarif=example.sarif --ini project/Plant.ini
              --nodes project/nodes.txt --project project)
  expect_valid_sarif("${SCRATCH}/example/example.sarif")

elseif(SCENARIO STREQUAL "run-relative-inputs")
  # A relative path is taken from the current folder, as any command line takes it: the engine
  # receives the current folder and the path joined by one separator, nothing else changed.
  make_faulty_project("${SCRATCH}")
  file(COPY_FILE "${SCRATCH}/project/Plant.ini" "${SCRATCH}/Plant.ini")
  file(MAKE_DIRECTORY "${SCRATCH}/sub")
  native_path(sub "${SCRATCH}/sub")
  if(EMULATOR)
    set(separator "\\")
    string(SUBSTRING "${sub}" 0 2 drive)
    string(SUBSTRING "${sub}" 2 -1 from_root)
    # On Windows a drive without a folder, or a folder without a drive, is completed as the
    # platform completes it: from the drive's current folder, from the current folder's drive.
    set(windows_forms "${drive}none.ini|${sub}\\none.ini" "${from_root}\\none.ini|${sub}\\none.ini")
  else()
    set(separator "/")
    set(windows_forms "")
  endif()
  foreach(case "none.ini|${sub}${separator}none.ini" "./none.ini|${sub}${separator}./none.ini"
               "../sub/none.ini|${sub}${separator}../sub/none.ini" "${sub}/none.ini|${sub}/none.ini" ${windows_forms})
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 given)
    list(GET case 1 received)
    foreach(library "" "${HOOK_LIBRARY}")
      # The library says only that a message was an error.
      set(library_args "")
      set(exit 3)
      if(library)
        native_path(library_path "${library}")
        set(library_args --library "${library_path}")
        set(exit 1)
      endif()
      qent_expect(EXIT ${exit} DIR "${SCRATCH}/sub" SAVE report ARGS ${library_args} run --format json --ini "${given}"
                  --nodes "${scratch}/nodes.txt" --project "${scratch}/project")
      string(JSON text GET "${report}" findings 0 text)
      expect_equal("the INI file ${given} ${library_args}" "${text}" "FileOpenError (${received})")
    endforeach()
  endforeach()

  # Run from the folder that holds the INI file, bare names run the project as whole paths do from
  # elsewhere: the same exit code and findings, through the engine and through the library, with
  # the paths one by one and in an argument string whose other items stay.
  foreach(library "" "${HOOK_LIBRARY}")
    set(library_args "")
    if(library)
      native_path(library_path "${library}")
      set(library_args --library "${library_path}")
    endif()
    foreach(form "--ini|Plant.ini|--nodes|nodes.txt|--project|project"
                 "APPPATH=tool INIFILE=Plant.ini NODES=\"nodes.txt\" PROJECT=project")
      string(REPLACE "|" ";" form "${form}")
      make_faulty_project("${SCRATCH}")
      qent_expect(EXIT 1 DIR "${SCRATCH}/project/C" SAVE whole ARGS ${library_args} run --format json --root "${scratch}"
                  --ini "${scratch}${separator}Plant.ini" --nodes "${scratch}${separator}nodes.txt"
                  --project "${scratch}${separator}project")
      make_faulty_project("${SCRATCH}")
      qent_expect(EXIT 1 SAVE bare ARGS ${library_args} run ${form} --format json)
      string(JSON whole GET "${whole}" findings)
      string(JSON bare GET "${bare}" findings)
      expect_equal("the findings of ${form} ${library_args} from the INI file's folder" "${bare}" "${whole}")
      string(JSON count LENGTH "${bare}")
      if(count LESS 4)
        message(FATAL_ERROR "the faulty project gives ${count} findings, not its four and more: ${bare}")
      endif()
    endforeach()
  endforeach()

  # doctor answers as a run does: readable from the INI file's folder, unreadable from another one,
  # where the run cannot start.
  set(bare_names --ini Plant.ini --nodes nodes.txt --project project)
  qent_expect(EXIT 0 OUTPUT "\nINI file: +[^\n]*Plant.ini: readable\nnode list: +[^\n]*nodes.txt: readable, 2 resources"
              ARGS doctor ${bare_names})
  qent_expect(EXIT 3 DIR "${SCRATCH}/sub" OUTPUT "\nINI file: +[^\n]*sub.Plant.ini: cannot be read\n"
              ARGS doctor ${bare_names})
  qent_expect(EXIT 3 DIR "${SCRATCH}/sub" ERROR "project folder [^\n]*sub.project does not exist" ARGS run ${bare_names})
  file(MAKE_DIRECTORY "${SCRATCH}/sub/project")
  qent_expect(EXIT 3 DIR "${SCRATCH}/sub" ERROR "cannot read the INI file [^\n]*sub.Plant.ini\n" ARGS run ${bare_names})

  # A current folder that the ANSI code page cannot spell cannot be put in front of a relative path.
  ansi_code_page(1252)
  file(MAKE_DIRECTORY "${SCRATCH}/日本")
  qent_expect(EXIT 3 DIR "${SCRATCH}/日本" OUTPUT "^$" ERROR "current folder [^\n]*code page \\(1252\\)[^\n]*../Plant.ini"
              ARGS run --ini ../Plant.ini --nodes "${scratch}/nodes.txt" --project "${scratch}/project")
  qent_expect(EXIT 3 DIR "${SCRATCH}/日本" OUTPUT "\nproject: +the current folder [^\n]*../Plant.ini"
              ARGS doctor --ini ../Plant.ini --nodes "${scratch}/nodes.txt" --project "${scratch}/project")
  qent_expect(EXIT 1 DIR "${SCRATCH}/日本" ARGS run --check --ini "${scratch}/Plant.ini" --nodes "${scratch}/nodes.txt"
              --project "${scratch}/project")

elseif(SCENARIO STREQUAL "run-diff-applies")
  # The check's diff, applied in the project folder of a copy of the example project by git and of
  # another by GNU patch -p1, makes what a real run makes of a third, byte for byte: CRs kept, new
  # files from /dev/null. The configuration's name holds a space, so that every name in the diff
  # does (and ends with a tab, which patch needs). Oven.SET has LF ends here, which the run turns
  # into CR LF.
  find_program(GIT git REQUIRED)
  find_program(PATCH patch REQUIRED)
  set(copies real checked patched)
  foreach(copy IN LISTS copies)
    file(COPY "${EXAMPLES}/project" "${EXAMPLES}/tool" DESTINATION "${SCRATCH}/${copy}")
    set(project "${SCRATCH}/${copy}/project")
    file(RENAME "${project}/C/Plant" "${project}/C/Plant Two")
    file(READ "${project}/nodes.txt" nodes)
    string(REPLACE "CONFIGURATION,1,Plant\n" "CONFIGURATION,1,Plant Two\n" nodes "${nodes}")
    file(WRITE "${project}/nodes.txt" "${nodes}")
    file(READ "${project}/C/Plant Two/R/Oven/Oven.SET" oven)
    string(REPLACE "\r\n" "\n" oven "${oven}")
    file(WRITE "${project}/C/Plant Two/R/Oven/Oven.SET" "${oven}")
  endforeach()
  if(NOT EMULATOR)
    file(WRITE "${SCRATCH}/machine.ini" "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=${SCRATCH}/real/tool\\\n")
  endif()
  set(example --ini project/Plant.ini --nodes project/nodes.txt --project project)
  qent_expect(EXIT 1 DIR "${SCRATCH}/real" ARGS run ${example})
  execute_process(COMMAND ${EMULATOR} ${QENT} run --check --diff ${example} WORKING_DIRECTORY "${SCRATCH}/checked"
                  RESULT_VARIABLE code OUTPUT_FILE "${SCRATCH}/check.patch" ERROR_VARIABLE err)
  expect_equal("exit code of the check" "${code}" 5)
  if(NOT err MATCHES "\nwould change: project/C/Plant Two/R/Oven/Oven.SET\n")
    message(FATAL_ERROR "the check's report on standard error lacks Oven.SET:\n${err}")
  endif()
  file(READ "${SCRATCH}/check.patch" patch)
  file(READ "${SCRATCH}/check.patch" bytes HEX)  # file(READ) alone drops the CRs
  if(NOT patch MATCHES "^--- a/C/Plant Two/R/Press/Press.SET\t\n\\+\\+\\+ b/C/Plant Two/R/Press/Press.SET\t\n"
     OR NOT bytes MATCHES "0d0a")
    message(FATAL_ERROR "the diff does not start with Press.SET's, each name ending with a tab, or has no CR:\n${patch}")
  endif()
  if(NOT EMULATOR AND NOT patch MATCHES "\n--- /dev/null\n\\+\\+\\+ b/C/Plant Two/R/Press/RevNo_QV.txt\t\n")
    message(FATAL_ERROR "the diff lacks the new revision file:\n${patch}")
  endif()
  # Every would-change finding names its configuration and resource, the revision copies' too, and
  # JUnit puts each on its resource's case, none on the inputs' (the revision file is there
  # natively only, where the machine's settings are a file).
  set(expected "Plant Two/Press:project/C/Plant Two/R/Press/Press.SET")
  if(NOT EMULATOR)
    list(APPEND expected "Plant Two/Press:project/C/Plant Two/R/Press/RevNo_QV.txt")
  endif()
  list(APPEND expected "Plant Two/Oven:project/C/Plant Two/R/Oven/Oven.SET")
  if(NOT EMULATOR)
    list(APPEND expected "Plant Two/Oven:project/C/Plant Two/R/Oven/RevNo_QV.txt" "Plant Two/Logger:project/C/Plant Two/R/Logger/RevNo_QV.txt")
  endif()
  qent_expect(EXIT 5 DIR "${SCRATCH}/checked" SAVE json ARGS run --check --format json ${example})
  expect_findings_json("${json}" json)
  string(JSON count LENGTH "${json}" findings)
  math(EXPR last "${count} - 1")
  set(would "")
  foreach(k RANGE ${last})
    string(JSON rule GET "${json}" findings ${k} rule)
    if(rule STREQUAL "would-change")
      string(JSON configuration GET "${json}" findings ${k} configuration)
      string(JSON resource GET "${json}" findings ${k} resource)
      string(JSON file GET "${json}" findings ${k} file)
      list(APPEND would "${configuration}/${resource}:${file}")
    endif()
  endforeach()
  expect_equal("the would-change findings and their places" "${would}" "${expected}")
  qent_expect(EXIT 5 DIR "${SCRATCH}/checked" SAVE junit ARGS run --check --format junit ${example})
  file(WRITE "${SCRATCH}/junit.xml" "${junit}")
  list(LENGTH expected changes)
  xpath_expect("${SCRATCH}/junit.xml" "count(//testsuite[@name='resources']//failure[@type='would-change'])" ${changes})
  xpath_expect("${SCRATCH}/junit.xml" "count(//testsuite[@name='inputs']//failure)" 0)
  if(NOT EMULATOR)
    foreach(resource Press Oven Logger)
      xpath_expect("${SCRATCH}/junit.xml"
                   "count(//testcase[@name='${resource}']/failure[@type='would-change' and contains(@message, 'RevNo_QV.txt')])" 1)
    endforeach()
  endif()
  file(REMOVE "${SCRATCH}/junit.xml")
  # Outside any repository, as a plain tree is patched.
  foreach(step "--check" "")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_CEILING_DIRECTORIES=${SCRATCH} ${GIT} apply ${step}
                            "${SCRATCH}/check.patch" WORKING_DIRECTORY "${SCRATCH}/checked/project"
                    RESULT_VARIABLE code ERROR_VARIABLE err)
    expect_equal("git apply ${step}: ${err}" "${code}" 0)
  endforeach()
  foreach(step "--dry-run" "")
    execute_process(COMMAND ${PATCH} -p1 --batch --no-backup-if-mismatch ${step} -i "${SCRATCH}/check.patch"
                    WORKING_DIRECTORY "${SCRATCH}/patched/project" RESULT_VARIABLE code OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    expect_equal("patch -p1 ${step}: ${out}${err}" "${code}" 0)
  endforeach()
  file(GLOB_RECURSE real RELATIVE "${SCRATCH}/real/project" "${SCRATCH}/real/project/*")
  list(SORT real)
  foreach(copy checked patched)
    file(GLOB_RECURSE files RELATIVE "${SCRATCH}/${copy}/project" "${SCRATCH}/${copy}/project/*")
    list(SORT files)
    expect_equal("the files of ${copy} after the diff" "${files}" "${real}")
    foreach(file IN LISTS real)
      file(SHA256 "${SCRATCH}/real/project/${file}" one)
      file(SHA256 "${SCRATCH}/${copy}/project/${file}" other)
      expect_equal("${file} of ${copy} after the diff" "${other}" "${one}")
    endforeach()
  endforeach()

elseif(SCENARIO STREQUAL "control-characters")
  # A resource name that recolours a terminal (ESC[31m), opens an operating system command (U+009D,
  # the byte 0x9D of code page 1252) and deletes (DEL): what qent writes for people shows each as
  # \xNN, its own line ends kept, while the JSON report carries the characters as it always has.
  string(ASCII 27 esc)
  string(ASCII 127 del)
  string(ASCII 157 c1)
  string(ASCII 194 c1_lead)
  set(name "R${esc}[31m${c1}${del}")
  set(utf8_name "R${esc}[31m${c1_lead}${c1}${del}")
  set(shown "R\\\\x1b\\[31m\\\\x9d\\\\x7f")
  # A line that holds none of the raw characters (the lone byte 0x9D: no English message holds it).
  set(plain "[^${esc}${del}${c1}\n]*")
  file(MAKE_DIRECTORY "${SCRATCH}/project")
  file(WRITE "${SCRATCH}/project/Plant.ini" "[PROCTYPES]\nA=TypeA\n")
  file(WRITE "${SCRATCH}/nodes.txt" "CONFIGURATION,1,C1\nRESOURCE,2,${name},TypeA\n")
  # The resource has no settings file: it cannot be brought to its defaults, and has no target.
  qent_expect(EXIT 1 ERROR "^$"
              OUTPUT "^error: The settings of ${shown} could not be set ${plain}${shown}${plain}${shown}.SET\\)\nerror: ${plain}\\(${shown}\\)\n${summary}$"
              ARGS run ${project_args})
  qent_expect(EXIT 1 SAVE json ARGS run --format json ${project_args})
  string(JSON text GET "${json}" findings 1 text)
  expect_equal("the JSON message" "${text}"
               "There is no target setting. Set the target definition using Target Setting Dialog. (${utf8_name})")
  string(FIND "${json}" "\"resource\": \"R\\u001b[31m${c1_lead}${c1}${del}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the JSON report no longer carries the name as JSON escapes it:\n${json}")
  endif()
  qent_expect(EXIT 0 OUTPUT "^(${plain}\n)*settings files: +missing: ${plain}${shown}${plain}${shown}.SET *\n(${plain}\n)*$"
              ARGS doctor ${project_args})
  # The name as an argument: not through qent_expect's list, where its unclosed '[' would hold the
  # next argument's separator.
  execute_process(COMMAND ${EMULATOR} ${QENT} set-defaults "${scratch}/project/C/C1/R/${utf8_name}" "${utf8_name}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 1 OR NOT out STREQUAL ""
     OR NOT err MATCHES "^qent: the settings file ${plain}${shown}${plain}${shown}.SET could not be brought ${plain}\r?\n$")
    message(FATAL_ERROR "set-defaults of the name: exit ${code}\n${out}${err}")
  endif()
  # A usage error quotes the argument; CLI11's own line end and hint stay.
  execute_process(COMMAND ${EMULATOR} ${QENT} --no-config run --lang "${utf8_name}" "INIFILE=x"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 2 OR NOT err MATCHES "^--lang: not a decimal or 0x hexadecimal number: ${shown}\r?\nRun with --help for more information.\r?\n$")
    message(FATAL_ERROR "the usage error of the name: exit ${code}\n${out}${err}")
  endif()
  if(NOT EMULATOR)
    # On a terminal, in colour: the colours are qent's own, the name's escape is shown.
    find_program(SCRIPT script REQUIRED)
    list(JOIN project_args " " joined)
    execute_process(COMMAND ${SCRIPT} -qec "${QENT} --no-config run ${joined}" /dev/null OUTPUT_VARIABLE out)
    string(FIND "${out}" "${esc}[31m${c1_lead}" raw)
    if(NOT raw EQUAL -1 OR NOT out MATCHES "${esc}\\[31merror${esc}\\[0m: There is no target setting${plain}\\(${shown}\\)")
      message(FATAL_ERROR "the name reaches the terminal raw:\n${out}")
    endif()
  endif()
elseif(SCENARIO STREQUAL "changed-files")
  # qent run --check -- FILES, as a pre-commit hook calls it from the repository's root: a table of
  # files and the units they run, each check's findings those of the whole check that its units
  # have, in the same order. ResB has a task named ResB, whose task file is its settings file by the
  # host's rule. On Linux InstallPath is set, so that RevNo_QV.txt and the revision source count.
  make_faulty_project("${SCRATCH}")
  file(APPEND "${SCRATCH}/nodes.txt" "TASK,3,ResB,x,TypeA\n")
  file(WRITE "${SCRATCH}/qent.toml" "ini = 'project/Plant.ini'\nnodes = 'nodes.txt'\nproject = 'project'\n")
  file(MAKE_DIRECTORY "${SCRATCH}/.git")
  set(cases
      "project/C/Conf1/R/ResA/TaskA2.set=1=ResA/TaskA2"
      "project/C/Conf1/R/ResA/ResA.SET=1=ResA/"
      "project/C/Conf1/R/ResB/ResB.set=2=ResB/ResB,ResB/"
      "project\\C\\Conf1\\R\\ResA\\TaskA2.set=1=ResA/TaskA2"
      "project/C/Conf1/R/ResA/TaskA1.set|project/C/Conf1/R/ResA/TaskA2.set=2=ResA/TaskA1,ResA/TaskA2"
      "project/Plant.ini=14=*"
      "nodes.txt=14=*"
      "qent.toml=14=*"
      "README.txt=0="
      "project/C/Conf1/R/ResA/TaskA2.set.orig=0="
      "project/C/Conf1/R/ResA=0=")
  if(EMULATOR)
    # The file system folds the case of a name's letters.
    list(APPEND cases "project/c/conf1/r/resa/taska2.SET=1=ResA/TaskA2")
  else()
    list(APPEND cases "project/c/conf1/r/resa/taska2.set=0=" "project/C/Conf1/R/ResB/RevNo_QV.txt=1=ResB/"
                      "tool/Bvk/RevNo.txt=14=*")
    file(WRITE "${SCRATCH}/tool/Bvk/RevNo.txt" "Rev 1\r\n")
    file(WRITE "${SCRATCH}/machine.ini" "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=${SCRATCH}/tool\\\n")
  endif()
  qent_expect(CONFIG EXIT 5 SAVE whole ARGS run --check --format json)
  string(JSON count LENGTH "${whole}" findings)
  math(EXPR last "${count} - 1")
  foreach(case IN LISTS cases)
    string(REPLACE "=" ";" case "${case}")
    list(GET case 0 files)
    list(GET case 1 ran)
    list(GET case 2 units)
    string(REPLACE "|" ";" files "${files}")
    string(REPLACE "," ";" units "${units}")
    set(expected "")
    foreach(k RANGE ${last})
      string(JSON finding GET "${whole}" findings ${k})
      string(JSON resource ERROR_VARIABLE none GET "${finding}" resource)
      string(JSON task ERROR_VARIABLE none GET "${finding}" task)
      if(NOT resource)
        set(resource "")
      endif()
      if(NOT task)
        set(task "")
      endif()
      if(units STREQUAL "*" OR "${resource}/${task}" IN_LIST units)
        string(APPEND expected "${finding}\n")
      endif()
    endforeach()
    set(exit 0)
    if(expected)
      set(exit "[0-9]")
    endif()
    execute_process(COMMAND ${EMULATOR} ${QENT} run --check --format json -- ${files} RESULT_VARIABLE code
                    OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY "${SCRATCH}")
    if(NOT code MATCHES "^${exit}$" OR (expected AND code EQUAL 0))
      message(FATAL_ERROR "qent run --check -- ${files}: exit code ${code}\n${out}${err}")
    endif()
    expect_findings_json("${out}" json)
    string(JSON units_ran GET "${out}" summary units ran)
    expect_equal("the units that ${files} ran" "${units_ran}" "${ran}")
    string(JSON units_of GET "${out}" summary units of)
    expect_equal("the units of the project" "${units_of}" 14)
    string(JSON found LENGTH "${out}" findings)
    set(actual "")
    if(found GREATER 0)
      math(EXPR found_last "${found} - 1")
      foreach(k RANGE ${found_last})
        string(JSON finding GET "${out}" findings ${k})
        string(APPEND actual "${finding}\n")
      endforeach()
    endif()
    expect_equal("the findings of ${files}" "${actual}" "${expected}")
  endforeach()
  qent_expect(CONFIG EXIT 1 OUTPUT "\nsummary: 2 resources, 4 tasks, 1 of 14 units, 1 error, "
              ARGS run --check -- project/C/Conf1/R/ResA/TaskA2.set)
  # A line whose unit did not run is no test case either.
  qent_expect(CONFIG EXIT 1 ARGS run --check --format junit=a.xml -- project/C/Conf1/R/ResA/TaskA2.set)
  xpath_expect("${SCRATCH}/a.xml" "count(//testsuite[@name!='inputs']/testcase)" 1)
  xpath_expect("${SCRATCH}/a.xml" "string(//testsuite[@name='tasks']/testcase/@name)" TaskA2)
  xpath_expect("${SCRATCH}/a.xml" "string(/testsuites/@tests)" 2)
  # Against a baseline only the units that ran count their findings absent.
  qent_expect(CONFIG EXIT 0 ARGS baseline base.jsonl)
  qent_expect(CONFIG EXIT 0 OUTPUT ", 0 absent, " ARGS run --check --baseline base.jsonl -- project/C/Conf1/R/ResA/TaskA2.set)
  file(WRITE "${SCRATCH}/project/C/Conf1/R/ResA/TaskA2.set" "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n")
  qent_expect(CONFIG EXIT 0 OUTPUT ", 1 absent, " ARGS run --check --baseline base.jsonl -- project/C/Conf1/R/ResA/TaskA2.set)
  # Files need a check, and a project to belong to.
  qent_expect(CONFIG EXIT 2 ERROR "files after -- are for qent run --check alone" ARGS run -- nodes.txt)
  qent_expect(CONFIG EXIT 2 ERROR "files after -- are for qent run --check alone" ARGS baseline b.jsonl -- nodes.txt)
  qent_expect(EXIT 2 ERROR "no project file \\(qent.toml\\) was found" ARGS run --check -- nodes.txt)
  qent_expect(EXIT 0 OUTPUT ", 0 of 14 units, " ARGS run --check ${project_args} --)
elseif(SCENARIO MATCHES "^run-cache")
  include(${CMAKE_CURRENT_LIST_DIR}/qent_cli_cache.cmake)

else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()

file(REMOVE_RECURSE "${SCRATCH}")
