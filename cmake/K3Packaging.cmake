# Two Debian packages from the install rules: the window (k3-client) and the draw service with
# its tools (k3drawd). Dependencies come from dpkg-shlibdeps. Build them with scripts/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME k3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "k3 maintainers <k3@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENTS_ALL service)
if(K3_QT_GUI)
  list(APPEND CPACK_COMPONENTS_ALL client)
endif()

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME k3-client)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Jilin K3 draws and a plan of predicted numbers
 A window that follows the live draws of the Jilin K3 dice game (period, numbers,
 countdown, recent draws) and shows a plan of predicted numbers for the coming periods,
 each line later marked hit or miss, with running statistics.")

set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME k3drawd)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION "Draw service for the Jilin K3 window, with k3client and k3replay
 k3drawd keeps the draws in SQLite and serves them to the window over its encrypted
 protocol; it runs as the systemd service k3drawd. k3client speaks the protocol from the
 command line; k3replay replays a saved draw history through the plan engine.")
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/dist/debian/conffiles
  ${CMAKE_SOURCE_DIR}/dist/debian/postinst
  ${CMAKE_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/K3PackagingRun.cmake)

include(CPack)
