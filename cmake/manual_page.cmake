# Writes qent's manual page from qent's own help, so that the page lists the calls and options that
# the program has: help2man makes the page of `qent --help`, with a COMMANDS section made of each
# call's `qent CALL --help` (each also through help2man, which escapes the texts for roff) and the
# sections that no help holds (ENVIRONMENT, FILES, EXAMPLES) from packaging/linux/qent.h2m.
# The page's date is SOURCE_DATE_EPOCH's when it is set (./dev package sets it), so that two
# builds of the same sources make the same page.
#
#   cmake -DHELP2MAN=<help2man> -DQENT=<qent> -DVERSION=<version> -DCALLS=<call|call...>
#         -DINCLUDE=<qent.h2m> -DOUTPUT=<qent.1> -P manual_page.cmake
cmake_minimum_required(VERSION 3.25)

# The C locale: the date's month is named in English whatever the builder's language.
set(help2man ${CMAKE_COMMAND} -E env LC_ALL=C ${HELP2MAN} --no-info --no-discard-stderr --version-string=${VERSION})

# page_of(<out> <help option>): help2man's page of `qent <help option>`.
function(page_of out option)
  execute_process(COMMAND ${help2man} "--help-option=${option}" ${QENT} RESULT_VARIABLE code OUTPUT_VARIABLE page
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "help2man could not read qent ${option}: ${err}")
  endif()
  set(${out} "${page}" PARENT_SCOPE)
endfunction()

# section_of(<out> <page> <heading line>): the lines after the heading up to the next section.
function(section_of out page heading)
  string(FIND "${page}" "${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "qent's help gave no ${heading}:\n${page}")
  endif()
  string(LENGTH "${heading}\n" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${page}" ${start} -1 rest)
  string(FIND "${rest}" "\n.SH " end)
  string(SUBSTRING "${rest}" 0 ${end} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Each call under its usage line, its one-line description, its arguments and options; the exit
# codes that every call's help repeats are left to the page's own.
string(REPLACE "|" ";" CALLS "${CALLS}")
set(commands "[COMMANDS]\n")
foreach(call IN LISTS CALLS)
  page_of(page "${call} --help")
  section_of(synopsis "${page}" ".SH SYNOPSIS")
  section_of(description "${page}" ".SH DESCRIPTION")
  section_of(options "${page}" ".SH OPTIONS")
  string(REGEX REPLACE "\n\\.SS \"Exit codes.*" "" options "${options}")
  string(REPLACE ".SS \"Positionals:\"" ".PP\n.I Arguments:" description "${description}")
  string(APPEND commands ".SS ${call}\n${synopsis}\n.PP\n${description}\n.PP\n.I Options:\n${options}\n")
endforeach()
set(generated "${OUTPUT}.commands.h2m")
file(WRITE "${generated}" "${commands}")

execute_process(COMMAND ${help2man} --help-option=--help --include=${INCLUDE} --include=${generated} --output=${OUTPUT}
                        ${QENT} RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "help2man could not make the manual page: ${err}")
endif()
