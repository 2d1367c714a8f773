# Installing nagyito as a desktop program (cmake --install), and its Debian package
# (cpack -G DEB); on Windows its zip and installer (windows_package.cmake). Included
# from the top CMakeLists.txt.
include(GNUInstallDirs)

set(_nagyito_pkg ${CMAKE_CURRENT_LIST_DIR})
# The project's page: the Debian package, software centres and the Windows uninstall
# entry link it, and the metainfo's screenshots are its raw/HEAD/doc/demo1..4.png.
set(NAGYITO_HOMEPAGE https://github.com/nagyito/nagyito CACHE STRING "The project's page")
set(_nagyito_id io.github.nagyito.Nagyito)  # the AppStream id, which the desktop entry is named by
if(WIN32)
  include(${_nagyito_pkg}/windows_package.cmake)
  return()
endif()

install(TARGETS nagyito RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_nagyito_pkg}/${_nagyito_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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

  # The metainfo file software centres read: its release is that entry's version and
  # date (" -- name <mail>  Fri, 18 Dec 2026 12:49:24 +0000"), its categories the
  # desktop entry's.
  file(STRINGS ${_nagyito_pkg}/changelog.Debian _nagyito_trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT _nagyito_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog.Debian's latest entry has no date: '${_nagyito_trailer}'")
  endif()
  set(_nagyito_day ${CMAKE_MATCH_1})
  set(_nagyito_year ${CMAKE_MATCH_3})
  set(_nagyito_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND _nagyito_months ${CMAKE_MATCH_2} _nagyito_month)
  if(_nagyito_month LESS 0)
    message(FATAL_ERROR "packaging/changelog.Debian's latest entry has no month: '${_nagyito_trailer}'")
  endif()
  math(EXPR _nagyito_month "${_nagyito_month} + 1")
  foreach(_nagyito_part _nagyito_day _nagyito_month)
    string(LENGTH "${${_nagyito_part}}" _nagyito_digits)
    if(_nagyito_digits EQUAL 1)
      set(${_nagyito_part} 0${${_nagyito_part}})
    endif()
  endforeach()
  set(NAGYITO_RELEASE_DATE ${_nagyito_year}-${_nagyito_month}-${_nagyito_day})
  file(STRINGS ${_nagyito_pkg}/${_nagyito_id}.desktop _nagyito_categories REGEX "^Categories=" LIMIT_COUNT 1)
  string(REPLACE "\\;" ";" _nagyito_categories "${_nagyito_categories}")  # file(STRINGS) escapes them
  string(REGEX REPLACE "^Categories=|;$" "" _nagyito_categories "${_nagyito_categories}")
  list(TRANSFORM _nagyito_categories REPLACE "(.+)" "    <category>\\1</category>")
  list(JOIN _nagyito_categories "\n" NAGYITO_CATEGORIES)
  set(NAGYITO_SCREENSHOTS ${NAGYITO_HOMEPAGE}/raw/HEAD/doc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${_nagyito_pkg}/changelog.Debian ${_nagyito_pkg}/${_nagyito_id}.desktop)
  configure_file(${_nagyito_pkg}/${_nagyito_id}.metainfo.xml.in ${_nagyito_gz_dir}/${_nagyito_id}.metainfo.xml @ONLY)
  install(FILES ${_nagyito_gz_dir}/${_nagyito_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NAGYITO_HOMEPAGE})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies come from the binary's libraries (dpkg-shlibdeps, from dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(CPack)
endif()
