# The fuzz build: every library is compiled with libFuzzer's coverage hooks and with the address and undefined
# behaviour checkers, so that a finding points into our code. The fuzz executables add libFuzzer's main (see
# fuzz/CMakeLists.txt). Included before src/ so that the flags reach every component.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RUOSHAN_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()

set(RUOSHAN_FUZZ_SANITIZERS address,undefined)
add_compile_options(
    -fsanitize=fuzzer-no-link,${RUOSHAN_FUZZ_SANITIZERS}
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer
    -gline-tables-only)
add_link_options(-fsanitize=${RUOSHAN_FUZZ_SANITIZERS})
# gcc's warning spellings that clang does not know are not findings of the fuzz build.
add_compile_options(-Wno-unknown-warning-option)
