# Moves the debug information of an installed binary into QENT_DEBUG_FILE, strips the binary and
# adds a debug link (the .debug file's name and checksum), where debuggers look for it: the
# symbols archive puts that file beside the binary. Included by the install step with
# QENT_BINARY, QENT_DEBUG_FILE and QENT_OBJCOPY set.
#
# objcopy stamps a PE file that it writes with SOURCE_DATE_EPOCH, or else with the current time;
# 0 leaves it as the link made it, without a time stamp.
set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${QENT_OBJCOPY})
get_filename_component(folder ${QENT_DEBUG_FILE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${objcopy} --only-keep-debug ${QENT_BINARY} ${QENT_DEBUG_FILE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${objcopy} --strip-all ${QENT_BINARY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${objcopy} --add-gnu-debuglink=${QENT_DEBUG_FILE} ${QENT_BINARY} COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD ${QENT_DEBUG_FILE} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
