# The web edition: the program on a page (index.html, its icon, nagyito.js, nagyito.wasm), its
# unit tests under Node and a benchmark. Under Emscripten this file sets the compiler
# and linker up and, through nagyito_web_targets(), adds the targets; in the host
# build it builds all that as an ExternalProject in <host build>/web.
if(EMSCRIPTEN)
  if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)  # no debugging information in what the page loads
  endif()
  # Debian's emscripten runs its JavaScript tools under a node that does not look
  # where Debian keeps their modules.
  if(EXISTS /usr/share/nodejs AND NOT CMAKE_CXX_LINKER_LAUNCHER)
    set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
  endif()
  # emcmake's own emulator asks for a node option that node 20 refuses; node needs
  # the other to load a .wasm from a file.
  set(CMAKE_CROSSCOMPILING_EMULATOR node;--no-experimental-fetch)
  option(NAGYITO_WEB_EXCEPTIONS "Catch C++ exceptions on the page (out of memory is reported, as on the desktop)" ON)
  if(NAGYITO_WEB_EXCEPTIONS)
    add_compile_options(-fexceptions)
    add_link_options(-fexceptions)
  endif()
  # Compiled at -O2: at -Os too little is inlined and drawing a demonstration takes 25
  # times as long; -O3 is no faster and 1.5 KiB larger. With 128-bit vectors
  # (-msimd128: Chrome and Firefox since 2021, Safari since 16.4) a demonstration
  # takes a sixth less time, for 2 KiB. Linked at -Os: the smallest page (code and
  # runtime), no slower.
  set(NAGYITO_WEB_COMPILE_OPTIMIZE -O2 -msimd128 CACHE STRING "The optimization the web build compiles with")
  set(NAGYITO_WEB_LINK_OPTIMIZE -Os CACHE STRING "The optimization the web build links with")
  add_compile_options(${NAGYITO_WEB_COMPILE_OPTIMIZE})
  add_link_options(${NAGYITO_WEB_LINK_OPTIMIZE} -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

  macro(nagyito_web_targets)
    # The page: the program waits for keys by suspending (Asyncify), not by polling.
    # Only the functions on the way from main to the wait are instrumented: the
    # default, every function that may call through a pointer or a throwing call,
    # makes the code nearly twice as large. ReadKey is usually inlined into Futtatas;
    # a new caller of ReadKey, or of NextEvent, must be added here, or the page goes
    # wrong at its first wait (the browser tests see it).
    file(WRITE ${CMAKE_BINARY_DIR}/asyncify-only.json
      [=[["main", "Futtatas*", "*ReadKey*", "*WebScreen::NextEvent*"]]=])
    set_target_properties(nagyito PROPERTIES SUFFIX .js)
    # A runtime ends with its program, so each run is a new one: nagyito.js defines the
    # factory Nagyito, which the page calls once a run with the module it compiled once.
    target_link_options(nagyito PRIVATE -sASYNCIFY -sASYNCIFY_IMPORTS=env.invoke_v
                        -sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/asyncify-only.json
                        -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc -sMODULARIZE=1 -sEXPORT_NAME=Nagyito)
    configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
    # Where a browser looks for an icon of its own accord.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/nagyito.ico ${CMAKE_BINARY_DIR}/favicon.ico COPYONLY)

    if(NAGYITO_TESTS)
      enable_testing()
      add_subdirectory(${PROJECT_SOURCE_DIR}/tests/web_unit ${CMAKE_BINARY_DIR}/tests/web_unit)
      # What a visitor downloads, compressed as a server would: at most 64 KiB.
      add_test(NAME web_page_size COMMAND sh -c [=[
        js=$(gzip -9 -c nagyito.js | wc -c) && wasm=$(gzip -9 -c nagyito.wasm | wc -c) &&
        echo "nagyito.js $js + nagyito.wasm $wasm = $((js + wasm)) bytes gzip-compressed, of 65536" &&
        [ $((js + wasm)) -le 65536 ]]=])
      set_tests_properties(web_page_size PROPERTIES LABELS web-unit WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
    if(NAGYITO_BENCHMARKS)  # node nagyito_web_bench.js
      add_executable(nagyito_web_bench ${PROJECT_SOURCE_DIR}/web/bench.cpp)
      target_link_libraries(nagyito_web_bench PRIVATE nagyito_logic nagyito_headless)
      target_link_options(nagyito_web_bench PRIVATE -sENVIRONMENT=node)
    endif()
  endmacro()
  return()
endif()

# The host build: the same, built by emscripten in <host build>/web, where the browser
# tests (tests/web, NAGYITO_WEB_DIR) find the page; its unit tests run from here too.
option(NAGYITO_WEB "Build the web edition with Emscripten and test it" ON)
if(NOT NAGYITO_WEB)
  return()
endif()

# The page's benchmark, natively, to set beside the figures of nagyito_web_bench.js.
if(NAGYITO_BENCHMARKS)
  add_executable(nagyito_web_bench ${PROJECT_SOURCE_DIR}/web/bench.cpp)
  target_link_libraries(nagyito_web_bench PRIVATE nagyito_logic nagyito_headless)
endif()
if(NAGYITO_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/web_unit ${CMAKE_BINARY_DIR}/tests/web_unit)
endif()

if(NOT NAGYITO_TESTS)  # the page is built here for its tests; ./dev.sh web builds it to use
  return()
endif()

find_program(NAGYITO_EMCMAKE emcmake)
find_program(NAGYITO_EM_CONFIG em-config)
if(NAGYITO_EM_CONFIG)
  execute_process(COMMAND ${NAGYITO_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE _em_root
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(_em_toolchain ${_em_root}/cmake/Modules/Platform/Emscripten.cmake)
endif()
if(NOT NAGYITO_EMCMAKE OR NOT EXISTS "${_em_toolchain}")
  set(_why "Web build skipped: no emcmake (Debian: emscripten)")
  message(STATUS "${_why}")
  if(NAGYITO_TESTS)
    add_test(NAME web_skipped COMMAND sh -c "echo '${_why}'; exit 77")
    set_tests_properties(web_skipped PROPERTIES LABELS "web;web-unit" SKIP_RETURN_CODE 77)
  endif()
  return()
endif()

set(_web ${CMAKE_BINARY_DIR}/web)
include(ExternalProject)
ExternalProject_Add(nagyito_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${_web}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${_em_toolchain}
    -DNAGYITO_WERROR=${NAGYITO_WERROR}
    -DNAGYITO_TESTS=${NAGYITO_TESTS}
    -DNAGYITO_BENCHMARKS=${NAGYITO_BENCHMARKS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_web}/index.html ${_web}/favicon.ico ${_web}/nagyito.js ${_web}/nagyito.wasm)
if(TARGET nagyito_web_tests)
  add_dependencies(nagyito_web_tests nagyito_web)
endif()

if(NAGYITO_TESTS)
  add_test(NAME web_unit_tests
           COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${_web} -L web-unit --output-on-failure --no-tests=error)
  set_tests_properties(web_unit_tests PROPERTIES LABELS web-unit TIMEOUT 300)
endif()
