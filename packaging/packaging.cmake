# Installing nagyito as a desktop program (cmake --install), and its Debian package
# (cpack -G DEB). Included from the top CMakeLists.txt.
include(GNUInstallDirs)

set(_nagyito_pkg ${CMAKE_CURRENT_LIST_DIR})
install(TARGETS nagyito RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_nagyito_pkg}/nagyito.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_nagyito_pkg}/nagyito.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

if(UNIX AND NOT APPLE)
  # Debian wants these gzipped at the best compression and without a timestamp.
  set(_nagyito_gz_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  foreach(_nagyito_doc nagyito.1 changelog.Debian)
    add_custom_command(OUTPUT ${_nagyito_gz_dir}/${_nagyito_doc}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_nagyito_gz_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${_nagyito_pkg}/${_nagyito_doc} ${_nagyito_gz_dir}/${_nagyito_doc}
      COMMAND gzip -9nf ${_nagyito_gz_dir}/${_nagyito_doc}
      DEPENDS ${_nagyito_pkg}/${_nagyito_doc} VERBATIM)
    list(APPEND _nagyito_gz_files ${_nagyito_gz_dir}/${_nagyito_doc}.gz)
  endforeach()
  add_custom_target(nagyito_package_docs ALL DEPENDS ${_nagyito_gz_files})
  install(FILES ${_nagyito_gz_dir}/nagyito.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_nagyito_gz_dir}/changelog.Debian.gz ${_nagyito_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(NAGYITO_DEB_RELEASE 1 CACHE STRING "The Debian revision of the package")
  # The changelog must name the version shipped: catch a bump that forgot it.
  file(STRINGS ${_nagyito_pkg}/changelog.Debian _nagyito_entry REGEX "^nagyito \\(" LIMIT_COUNT 1)
  string(REGEX MATCH "^nagyito \\(([^)]*)\\)" _ "${_nagyito_entry}")
  if(NOT CMAKE_MATCH_1 STREQUAL "${PROJECT_VERSION}-${NAGYITO_DEB_RELEASE}")
    message(FATAL_ERROR "packaging/changelog.Debian's latest entry is for '${CMAKE_MATCH_1}': "
                        "add one for ${PROJECT_VERSION}-${NAGYITO_DEB_RELEASE}")
  endif()

  set(NAGYITO_MAINTAINER "nagyito maintainers <maintainers@users.noreply.c-seed-b75be92f.example>"
      CACHE STRING "The Debian package's maintainer")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME nagyito)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT ${NAGYITO_MAINTAINER})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demonstrations of raster image operations")
  set(CPACK_PACKAGE_DESCRIPTION
      "nagyito builds four byte-grid images, a river map and three sampled
two-variable functions, and shows each of them seven ways at once in labelled
windows of a 256-colour screen: as it is, enlarged two times by doubling and
by averaging, reduced to half by dropping and by averaging, and with two
directional edge enhancements. Each key press steps to the next image.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${NAGYITO_DEB_RELEASE})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NAGYITO_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies come from the binary's libraries (dpkg-shlibdeps, from dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(CPack)
endif()
