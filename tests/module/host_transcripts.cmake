# Runs the host transcript test as a user whom a read-only file keeps out (an unprivileged user when
# the suite runs as root), with a folder that receives what the run saw; with QENT_UPDATE_TRANSCRIPTS=1,
# copies that into the fixtures, as whoever runs CTest, who may write the source tree.
# Run as: cmake -DPROGRAM=<test program> [-DEMULATOR=<wine-run>] -DUNPRIVILEGED=<run-unprivileged>
# -DWRITTEN=<folder> -DFIXTURES=<tests/fixtures/host_transcripts> -P this file.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WRITTEN}")
file(MAKE_DIRECTORY "${WRITTEN}")
file(CHMOD "${WRITTEN}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
     GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
set(ENV{QENT_TRANSCRIPTS_WRITTEN} "${WRITTEN}")
execute_process(COMMAND ${UNPRIVILEGED} ${EMULATOR} ${PROGRAM} RESULT_VARIABLE code)
if("$ENV{QENT_UPDATE_TRANSCRIPTS}" STREQUAL "1")
  file(GLOB written "${WRITTEN}/*.txt")
  file(COPY ${written} DESTINATION "${FIXTURES}")
  message(STATUS "wrote the host transcripts into ${FIXTURES}")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the host transcripts differ from the fixtures (this run's are in ${WRITTEN}): exit code ${code}")
endif()
