# libFuzzer targets (clang only): cmake -DCMAKE_CXX_COMPILER=clang++ -DHOSHI_FUZZ=ON; scripts/fuzz.sh runs
# each one for a while over its seed corpus in fuzz/corpus/<name>. The sound synthesiser (a build-time
# tool that clang's library checks reject) stays out of their core.
set(FUZZ_CORE_SOURCES ${CORE_SOURCES})
list(FILTER FUZZ_CORE_SOURCES EXCLUDE REGEX "src/tools/sound_synth\\.cpp$")
add_library(hoshi_fuzz_core STATIC ${FUZZ_CORE_SOURCES})
target_include_directories(hoshi_fuzz_core PUBLIC src)
target_link_libraries(hoshi_fuzz_core PUBLIC nlohmann_json::nlohmann_json PkgConfig::UNIBREAK PkgConfig::SQLITE)
foreach(name records markup scene_file driver ending_script)
  add_executable(fuzz_${name} fuzz/fuzz_${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE hoshi_fuzz_core)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${name} PRIVATE HOSHI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endforeach()
