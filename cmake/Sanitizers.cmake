# The sanitizer build (RASTREIO_SANITIZE): everything instrumented with
# AddressSanitizer (leak checking included) and UndefinedBehaviorSanitizer.
# Every finding ends the program (no recovery), so that a test meeting one
# fails. The run-time options live in SanitizerDefaults.cpp, linked into
# every program, so that a program runs with them however it is started (by
# ctest, by a test that starts the host, by hand); options in the
# environment still add to them.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

add_library(rastreio_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
target_compile_definitions(rastreio_sanitizer_defaults PRIVATE
  RASTREIO_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:rastreio_sanitizer_defaults>")
