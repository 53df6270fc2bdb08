# Cross-builds the Windows programs for 32-bit Windows (built and linked here, run elsewhere).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
