# Cross build of the 32-bit Windows DLLs with mingw-w64's POSIX-thread compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QENT_CROSS_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QENT_CROSS_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QENT_CROSS_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QENT_CROSS_PREFIX}-windres)
set(CMAKE_OBJDUMP ${QENT_CROSS_PREFIX}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${QENT_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests run under Wine through a wrapper that keeps a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# The packages strip the binaries and keep their debug information apart with these.
set(CMAKE_OBJCOPY ${QENT_CROSS_PREFIX}-objcopy)
set(CMAKE_STRIP ${QENT_CROSS_PREFIX}-strip)
