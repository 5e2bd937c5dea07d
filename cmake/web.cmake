# The browser build (under emcmake, from scripts/build-web.sh): the same game with the web face in
# place of the desktop one, linked against the wasm libraries built from Debian's sources.
#   HOSHI_WEB_PREFIXES  the library prefixes (include/, lib/), one list
#   HOSHI_WEB_PACKAGE   the folder packed as the game's files (assets/, sounds/, fonts/)

if(NOT HOSHI_WEB_PREFIXES OR NOT HOSHI_WEB_PACKAGE)
  message(FATAL_ERROR "The web build is made by scripts/build-web.sh")
endif()

# Every source of the game but the desktop face, the desktop font lookup and the tools' programs.
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "_main\\.cpp$|src/engine/sdl/(sdl_face|font_lookup)\\.cpp$")

add_executable(hoshifuru ${WEB_SOURCES})
# Emscripten's C++ library lacks a few C++20 headers; ours come first.
target_include_directories(hoshifuru BEFORE PRIVATE src/engine/web/compat)
target_include_directories(hoshifuru PRIVATE src)
# No threads in this build (no SharedArrayBuffer needed on a plain web host).
target_compile_definitions(hoshifuru PRIVATE HOSHI_VERSION="${PROJECT_VERSION}" HOSHI_NO_THREADS)
# The libraries' headers (SDL's own in their SDL2 folder, as SDL's users include them).
function(web_library_headers target)
  foreach(prefix IN LISTS HOSHI_WEB_PREFIXES)
    target_include_directories(${target} SYSTEM PRIVATE ${prefix}/include)
    if(EXISTS ${prefix}/include/SDL2)
      target_include_directories(${target} SYSTEM PRIVATE ${prefix}/include/SDL2)
    endif()
  endforeach()
endfunction()
web_library_headers(hoshifuru)
# Archives by their paths: emcc takes some -l names (-lSDL2_mixer) as a request for its own ports.
# Looked up again at each configure: a changed recipe is a new prefix.
foreach(lib SDL2_ttf harfbuzz freetype SDL2_image SDL2_mixer SDL2 sqlite3 unibreak z)
  unset(WEB_LIB_${lib} CACHE)
  find_library(WEB_LIB_${lib} NAMES lib${lib}.a PATHS ${HOSHI_WEB_PREFIXES} PATH_SUFFIXES lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  target_link_libraries(hoshifuru PRIVATE ${WEB_LIB_${lib}})
endforeach()

# Exceptions carry scene errors, as WebAssembly's own exceptions (every browser since 2021: Chrome 95,
# Firefox 100, Safari 15.2; the code is 5 % smaller than with JavaScript's, and faster); the page
# reaches the game through ccall and the exports of the web face; the data folder is IndexedDB; the
# game's files come packed beside the wasm.
set(PRE_JS ${CMAKE_SOURCE_DIR}/src/engine/web/page/hoshifuru.js)
set(WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/src/engine/web/page/library.js)
# Built for size: a phone downloads every byte of it (3 % smaller under brotli than -O3, as fast).
target_compile_options(hoshifuru PRIVATE -Oz -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
target_link_options(hoshifuru PRIVATE
  -Oz
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=hoshi_sdl_runtime
  "SHELL:--js-library ${WEB_JS_LIBRARY}"
  -lidbfs.js
  "SHELL:--pre-js ${PRE_JS}"
  "SHELL:--preload-file ${HOSHI_WEB_PACKAGE}@/")
set_property(TARGET hoshifuru APPEND PROPERTY LINK_DEPENDS ${PRE_JS} ${WEB_JS_LIBRARY})
# Binaryen's size passes once more, until they change nothing (emcc runs them once): 0.6 % less
# under brotli. The same features and assumptions as emcc's own run.
find_program(WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET hoshifuru POST_BUILD
  COMMAND ${WASM_OPT} -Oz --converge --low-memory-unused --zero-filled-memory --mvp-features
          --enable-exception-handling hoshifuru.wasm -o hoshifuru.wasm
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)

# The sounds after the title's are made in the browser, in a worker, by the same synthesiser that
# makes the desktop's WAV files at build time: the page gets the recipes (a few KB, compiled in) in
# place of the clips.
set(SOUND_RECIPES ${CMAKE_SOURCE_DIR}/assets/sounds/recipes.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SOUND_RECIPES})
file(READ ${SOUND_RECIPES} _recipes)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sound_recipes.cpp
     CONTENT "extern const char kSoundRecipes[] = R\"recipes(@_recipes@)recipes\";\n" @ONLY)
add_executable(hoshifuru-synth src/tools/sound_synth_web_main.cpp src/tools/sound_synth.cpp
               ${CMAKE_BINARY_DIR}/sound_recipes.cpp)
target_include_directories(hoshifuru-synth PRIVATE src)
# Built for speed: it runs while the player waits for the town, and is small either way.
target_compile_options(hoshifuru-synth PRIVATE -O3 -fwasm-exceptions)
target_link_options(hoshifuru-synth PRIVATE
  -O3
  -fwasm-exceptions
  -sENVIRONMENT=worker
  -sMODULARIZE=1
  -sEXPORT_NAME=HoshiSynth
  -sFILESYSTEM=0
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

# The slices SDL2_image draws an SVG in give its whole drawing's pixels (tests/web/svg_slices.cpp),
# run under node by scripts/test-web.sh on the real files.
add_executable(svg_slices_test tests/web/svg_slices.cpp)
web_library_headers(svg_slices_test)
target_link_libraries(svg_slices_test PRIVATE ${WEB_LIB_SDL2_image} ${WEB_LIB_SDL2})
target_compile_options(svg_slices_test PRIVATE -O2)
target_link_options(svg_slices_test PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sWASM_ASYNC_COMPILATION=0)  # the wasm read from its file (this emscripten would fetch() a path under a node with fetch)
