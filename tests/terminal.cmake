# The terminal's tests: the key decoder alone, and the session on a pseudo-terminal.
add_executable(nagyito_terminal_tests
  ${CMAKE_CURRENT_LIST_DIR}/terminal_posix_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_session_test.cpp
)
target_link_libraries(nagyito_terminal_tests PRIVATE nagyito_console nagyito_headless nagyito_test_launch GTest::gtest_main)
gtest_discover_tests(nagyito_terminal_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 30)
