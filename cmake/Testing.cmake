# rastreio_add_gtest(<name> SOURCES ... LIBS ...)
# One test executable per folder of tests; every case becomes a ctest entry.
# Tests run headless: the shared test main selects the offscreen platform.
function(rastreio_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE rastreio_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
