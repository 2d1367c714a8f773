# The Windows build's resources and packages, included by packaging.cmake: the icon
# and version compiled into nagyito.exe, and from `cpack` a zip of the exe and its
# read-me and an installer made with NSIS (makensis), both nagyito-VERSION-win64.
set(NAGYITO_DISPLAY_NAME "Nagyító program")  # the window's title, the Start menu's entry
set(CPACK_PACKAGE_VENDOR "The nagyito developers")

enable_language(RC)
set(NAGYITO_ICO ${_nagyito_pkg}/nagyito.ico)
set(_nagyito_rc ${CMAKE_CURRENT_BINARY_DIR}/packaging/nagyito.rc)
configure_file(${_nagyito_pkg}/nagyito.rc.in ${_nagyito_rc} @ONLY)
target_sources(nagyito PRIVATE ${_nagyito_rc})
set_source_files_properties(${_nagyito_rc} PROPERTIES OBJECT_DEPENDS ${NAGYITO_ICO})

# Both packages hold the same two files at their top.
install(TARGETS nagyito RUNTIME DESTINATION .)
install(FILES ${_nagyito_pkg}/README-windows.txt DESTINATION . RENAME README.txt)

set(CPACK_PACKAGE_NAME nagyito)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Demonstrations of raster image operations")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY nagyito)
# One key for every version, so that a new one installs over the old.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY nagyito)

# The installer is the project's own script, packaging/NSIS.template.in: one entry in
# the Start menu itself, no folder of shortcuts.
set(CPACK_MODULE_PATH ${_nagyito_pkg})
set(CPACK_NSIS_PACKAGE_NAME ${NAGYITO_DISPLAY_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${NAGYITO_DISPLAY_NAME})
set(CPACK_NSIS_MUI_ICON ${NAGYITO_ICO})
set(CPACK_NSIS_MUI_UNIICON ${NAGYITO_ICO})
set(CPACK_NSIS_URL_INFO_ABOUT ${NAGYITO_HOMEPAGE})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
find_program(NAGYITO_MAKENSIS makensis)
if(NAGYITO_MAKENSIS)
  set(CPACK_GENERATOR ZIP NSIS)
else()
  message(STATUS "No makensis (Debian: nsis): cpack makes the zip only")
  set(CPACK_GENERATOR ZIP)
endif()
include(CPack)
