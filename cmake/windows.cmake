# The Windows build beside the Linux one: nagyito.exe and its unit tests cross-built
# in a tree of their own (windows/), run under Wine by this tree's tests (label windows).
option(NAGYITO_WINDOWS "Cross-build for Windows and test it under Wine" ON)
if(NOT NAGYITO_WINDOWS OR NOT NAGYITO_TESTS)
  return()
endif()

find_program(NAGYITO_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT NAGYITO_MINGW_CXX)
  set(_why "Windows tests skipped: no x86_64-w64-mingw32-g++-posix (Debian: g++-mingw-w64-x86-64-posix)")
  message(STATUS "${_why}")
  add_test(NAME windows_skipped COMMAND sh -c "echo '${_why}'; exit 77")
  set_tests_properties(windows_skipped PROPERTIES LABELS windows SKIP_RETURN_CODE 77)
  return()
endif()

set(_win ${CMAKE_BINARY_DIR}/windows)
set(_exe ${_win}/nagyito.exe)
set(_unit ${_win}/tests/windows/nagyito_windows_unit_tests.exe)
set(_helper ${_win}/tests/windows/nagyito_winhelper.exe)
set(_win_args)
if(DEFINED CACHE{NAGYITO_HOMEPAGE})  # else the cross build's default, the same
  list(APPEND _win_args -DNAGYITO_HOMEPAGE=${NAGYITO_HOMEPAGE})
endif()
include(ExternalProject)
ExternalProject_Add(nagyito_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${_win}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DNAGYITO_WERROR=${NAGYITO_WERROR}
    ${_win_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_exe} ${_unit} ${_helper})

# Its packages (packaging/windows_package.cmake), made by cpack in the cross build's
# tree whenever the exe or what goes into them changes; the installer only where
# makensis is (Debian: nsis), and its test is skipped elsewhere.
set(_zip ${_win}/nagyito-${PROJECT_VERSION}-win64.zip)
set(_installer ${_win}/nagyito-${PROJECT_VERSION}-win64.exe)
find_program(NAGYITO_MAKENSIS makensis)
if(NAGYITO_MAKENSIS)
  set(_packages ${_zip} ${_installer})
else()
  set(_packages ${_zip})
  set(_installer "")
  message(STATUS "No makensis (Debian: nsis): no Windows installer, and its test is skipped")
endif()
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
add_custom_command(OUTPUT ${_packages}
  COMMAND ${CMAKE_CPACK_COMMAND} --config CPackConfig.cmake
  WORKING_DIRECTORY ${_win}
  DEPENDS ${_exe} ${_pkg}/README-windows.txt ${_pkg}/NSIS.template.in ${_pkg}/nagyito.ico
          ${_pkg}/windows_package.cmake
  COMMENT "Packing nagyito.exe for Windows" VERBATIM)
add_custom_target(nagyito_windows_packages ALL DEPENDS ${_packages})
add_dependencies(nagyito_windows_packages nagyito_windows)

# Wine in a prefix of this tree's own, quiet; the scripts take a Windows program and
# its arguments. NAGYITO_TEST_WINEPREFIX names another prefix instead: a test's own
# copy with settings of its own.
set(_prefix ${CMAKE_BINARY_DIR}/wineprefix)
set(_wine_env WINEPREFIX=${_prefix} WINEDEBUG=-all)
file(WRITE ${CMAKE_BINARY_DIR}/wine-run
  "#!/bin/sh\n# Runs a Windows program under Wine in the build tree's prefix.\n"
  "WINEPREFIX=\"\${NAGYITO_TEST_WINEPREFIX:-${_prefix}}\" WINEDEBUG=-all exec wine \"$@\"\n")
file(WRITE ${CMAKE_BINARY_DIR}/nagyito-exe
  "#!/bin/sh\n# The Windows build of nagyito under Wine.\n"
  "exec '${CMAKE_BINARY_DIR}/wine-run' '${_exe}' \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run ${CMAKE_BINARY_DIR}/nagyito-exe
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The prefix is made once, before any Windows test; wineserver -w waits until it is
# all written.
add_test(NAME windows_wineprefix COMMAND env -u DISPLAY ${_wine_env} sh -c "wineboot --init && wineserver -w")
set_tests_properties(windows_wineprefix PROPERTIES LABELS windows FIXTURES_SETUP wine TIMEOUT 300)

# Wine tests run alone: under the load of the parallel tests Wine has been seen to time out.
add_test(NAME windows_unit_tests COMMAND env -u DISPLAY ${CMAKE_BINARY_DIR}/wine-run ${_unit})
set_tests_properties(windows_unit_tests PROPERTIES LABELS windows FIXTURES_REQUIRED wine RESOURCE_LOCK wine RUN_SERIAL TRUE
                     TIMEOUT 300)

find_package(GTest REQUIRED)
include(GoogleTest)
set(_harness ${PROJECT_SOURCE_DIR}/tests/window)
add_executable(nagyito_windows_window_tests ${_harness}/program.cpp ${_harness}/terminal_program.cpp
  ${_harness}/windows_test.cpp)
target_link_libraries(nagyito_windows_window_tests PRIVATE nagyito_test_support GTest::gtest_main)
target_compile_definitions(nagyito_windows_window_tests PRIVATE
  NAGYITO_PROGRAM="${CMAKE_BINARY_DIR}/nagyito-exe"
  NAGYITO_WINE="${CMAKE_BINARY_DIR}/wine-run"
  NAGYITO_WINHELPER="${_helper}"
  NAGYITO_WINEPREFIX="${_prefix}"
  NAGYITO_XHELPER="$<TARGET_FILE:nagyito_xhelper>"
  NAGYITO_EXE="${_exe}"
  NAGYITO_ZIP="${_zip}"
  NAGYITO_INSTALLER="${_installer}"
  NAGYITO_VERSION="${PROJECT_VERSION}"
  NAGYITO_WINDOWS_README="${_pkg}/README-windows.txt")
add_dependencies(nagyito_windows_window_tests nagyito_windows nagyito_windows_packages nagyito_xhelper)
# One Wine session at a time: see windows_test.cpp.
gtest_discover_tests(nagyito_windows_window_tests
  PROPERTIES LABELS windows TIMEOUT 180 FIXTURES_REQUIRED wine RESOURCE_LOCK wine RUN_SERIAL TRUE
  DISCOVERY_TIMEOUT 30)
