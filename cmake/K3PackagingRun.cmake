# Read by cpack when it runs: what the Debian generator needs that CPack's own settings miss.
set(FILE_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/../dist/debian/file-raw")
