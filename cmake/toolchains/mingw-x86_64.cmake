# Cross-builds the Windows programs for 64-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# This machine runs 64-bit Windows programs under Wine: the tests use it.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
