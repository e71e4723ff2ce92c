# Cross-build for 32-bit Windows with the MinGW-w64 i686 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(FLOW_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${FLOW_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${FLOW_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${FLOW_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FLOW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic instead of the x87 unit: doubles are rounded to 64 bits at every step, so the
# exact constants of the tables and the residuals come out as on x86-64.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
