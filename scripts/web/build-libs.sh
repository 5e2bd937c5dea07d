#!/usr/bin/env bash
# Builds the game's libraries as static WebAssembly libraries from Debian's source packages, with
# Debian's emscripten, and caches each one under $HOSHI_WEB_CACHE/prefix/<package>_<version>-<recipe>.
# Emscripten's own ports are never used (they download); every library comes from its own source
# package. A cached library is rebuilt only when its package version, its recipe below or the
# compiler changes.
#
# usage: build-libs.sh OUT_FILE   (writes the list of library prefixes, one a line, to OUT_FILE)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="${HOSHI_WEB_CACHE:?}"
jobs="${HOSHI_JOBS:-8}"
out_list="$1"
emcc_version="$(emcc -dumpversion)"
# Built for size: a phone downloads every byte (the same pixels as -O2, which orders float math alike).
CFLAGS_WASM="-Oz"
# Debian's emscripten runs its JavaScript tools with Debian's node modules (acorn, ...), which a
# node from elsewhere does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

declare -A SRC VER
while read -r pkg version dir; do
    SRC[$pkg]="$dir"
    VER[$pkg]="$version"
done < <(bash "$here/fetch-sources.sh" libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image libsdl2-mixer \
                                        sqlite3 libunibreak:trixie zlib)

declare -A PREFIX

# Runs recipe_<name> for a package unless its cached prefix is complete.
build() {
    local name="$1" pkg="$2"
    local recipe_hash
    # The recipe, its patches, the compiler and the libraries built before it (which it may build against).
    recipe_hash="$({ declare -f "recipe_$name"; cat "$here"/patches/"$name"-*.patch 2>/dev/null || true
                     echo "$CFLAGS_WASM $emcc_version ${PREFIX[*]}"; } | sha256sum | cut -c1-10)"
    local prefix="$cache/prefix/${pkg}_${VER[$pkg]//:/-}-$recipe_hash"  # no epoch colon in paths
    PREFIX[$name]="$prefix"
    if [ -f "$prefix/.done" ]; then
        echo "build-web: $pkg ${VER[$pkg]} (cached)" >&2
        return
    fi
    echo "build-web: building $pkg ${VER[$pkg]} for wasm" >&2
    local work="$cache/build/$name"
    rm -rf "$work" "$prefix"
    mkdir -p "$work" "$prefix/include" "$prefix/lib"
    local started=$SECONDS status
    # The recipe stops at its first failing command (outside an `||`, where bash would not).
    set +e
    (set -e; cd "$work"; "recipe_$name" "${SRC[$pkg]}" "$prefix") >"$cache/build/$name.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ] || ! ls "$prefix"/lib/*.a >/dev/null 2>&1; then
        echo "build-web: building $pkg failed; the last lines of $cache/build/$name.log:" >&2
        tail -n 30 "$cache/build/$name.log" >&2
        exit 1
    fi
    rm -rf "$work"
    touch "$prefix/.done"
    echo "build-web: $pkg built in $((SECONDS - started)) s" >&2
}

# Compiles C files into one static library (a second call adds to it): compile_c PREFIX LIBNAME "FLAGS" FILE...
compile_c() {
    local prefix="$1" lib="$2" flags="$3"
    shift 3
    local objs=() pids=() f o pid
    for f in "$@"; do
        o="$(basename "${f%.*}").o"
        # shellcheck disable=SC2086
        emcc $CFLAGS_WASM $flags -c "$f" -o "$o" &
        pids+=($!)
        objs+=("$o")
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    emar rcs "$prefix/lib/lib$lib.a" "${objs[@]}"
}

recipe_sdl2() {
    local src="$1" prefix="$2"
    # Without YUV pictures and run-length-encoded colour keys, which the game never makes.
    emcmake cmake "$src" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$CFLAGS_WASM -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
    cmake --build . -j"$jobs"
    cmake --install .
}

recipe_freetype() {
    local src="$1" prefix="$2"
    # With the game's zlib (FreeType's own copy would clash with it); nothing else is needed for our
    # OpenType faces.
    emcmake cmake "$src" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$CFLAGS_WASM" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
        -DZLIB_INCLUDE_DIR="${PREFIX[zlib]}/include" -DZLIB_LIBRARY="${PREFIX[zlib]}/lib/libz.a" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    # Only the modules a CFF-flavoured OpenType face needs (the build's own include/ comes before the
    # sources'): the other drivers, the autohinter (a CFF face is hinted by its own driver, light
    # hinting included) and the other renderers are left out, so the linker drops them.
    mkdir -p include/freetype/config
    cat >include/freetype/config/ftmodule.h <<'EOF_MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF_MODULES
    cmake --build . -j"$jobs"
    cmake --install .
}

recipe_harfbuzz() {
    local src="$1" prefix="$2"
    # The one-file build of HarfBuzz, with its FreeType font functions (SDL_ttf shapes through them).
    # SDL_ttf shapes one character at a time, with FreeType's metrics: HarfBuzz's own font
    # functions, its drawing, colour, variations, AAT tables and buffer tools are left out (its
    # lean set, but for the locale's language). The shaping itself is whole.
    local lean="-DHB_DISABLE_DEPRECATED -DHB_NDEBUG -DHB_NO_ATEXIT -DHB_NO_BUFFER_MESSAGE -DHB_NO_BUFFER_SERIALIZE
        -DHB_NO_BUFFER_VERIFY -DHB_NO_BITMAP -DHB_NO_CFF -DHB_NO_COLOR -DHB_NO_DRAW -DHB_NO_ERRNO
        -DHB_NO_FACE_COLLECT_UNICODES -DHB_NO_GETENV -DHB_NO_HINTING -DHB_NO_LANGUAGE_PRIVATE_SUBTAG
        -DHB_NO_LAYOUT_FEATURE_PARAMS -DHB_NO_LAYOUT_COLLECT_GLYPHS -DHB_NO_LAYOUT_RARELY_USED -DHB_NO_LAYOUT_UNUSED
        -DHB_NO_MATH -DHB_NO_META -DHB_NO_METRICS -DHB_NO_MMAP -DHB_NO_NAME -DHB_NO_OPEN -DHB_NO_OT_FONT_GLYPH_NAMES
        -DHB_NO_OT_SHAPE_FRACTIONS -DHB_NO_STYLE -DHB_NO_SUBSET_LAYOUT -DHB_NO_VERTICAL -DHB_NO_VAR -DHB_NO_AAT
        -DHB_NO_BORING_EXPANSION"
    # shellcheck disable=SC2086
    em++ $CFLAGS_WASM -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT $lean \
        -I"${PREFIX[freetype]}/include/freetype2" -c "$src/src/harfbuzz.cc" -o harfbuzz.o
    emar rcs "$prefix/lib/libharfbuzz.a" harfbuzz.o
    mkdir -p "$prefix/include/harfbuzz"
    cp "$src"/src/hb.h "$src"/src/hb-*.h "$prefix/include/harfbuzz/"
}

recipe_sdl2_ttf() {
    local src="$1" prefix="$2"
    compile_c "$prefix" SDL2_ttf "-DTTF_USE_HARFBUZZ=1 -I${PREFIX[sdl2]}/include/SDL2 \
        -I${PREFIX[freetype]}/include/freetype2 -I${PREFIX[harfbuzz]}/include/harfbuzz" "$src/SDL_ttf.c"
    cp "$src/SDL_ttf.h" "$prefix/include/"
}

recipe_sdl2_image() {
    local src="$1" prefix="$2"
    cp "$src"/*.c "$src"/*.h .
    # Our patches (scripts/web/patches/sdl2_image-*.patch say what each does), in name order.
    local p
    for p in "$here"/patches/sdl2_image-*.patch; do patch --forward -p1 <"$p"; done
    # PNG through the built-in stb_image (and miniz for saving), SVG through the built-in nanosvg,
    # which is built for speed: the pictures are rasterised on the page's thread, 0.5 s longer at
    # -Oz on the phone's preset.
    local flags="-DLOAD_PNG -DLOAD_SVG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_USE_COMMON_BACKEND \
        -I${PREFIX[sdl2]}/include/SDL2"
    compile_c "$prefix" SDL2_image "$flags" \
        IMG.c IMG_png.c IMG_stb.c IMG_bmp.c IMG_avif.c IMG_gif.c IMG_jpg.c IMG_jxl.c IMG_lbm.c \
        IMG_pcx.c IMG_pnm.c IMG_qoi.c IMG_tga.c IMG_tif.c IMG_webp.c IMG_xcf.c IMG_xpm.c IMG_xv.c IMG_xxx.c IMG_WIC.c
    CFLAGS_WASM="-O2" compile_c "$prefix" SDL2_image "$flags" IMG_svg.c
    cp SDL_image.h "$prefix/include/"
}

recipe_sdl2_mixer() {
    local src="$1" prefix="$2"
    # WAV and OGG (through the built-in stb_vorbis); no other codec is used.
    compile_c "$prefix" SDL2_mixer "-DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -I$src/include -I$src/src \
        -I$src/src/codecs -I${PREFIX[sdl2]}/include/SDL2" \
        "$src"/src/*.c "$src"/src/codecs/*.c
    cp "$src/include/SDL_mixer.h" "$prefix/include/"
}

recipe_sqlite3() {
    local src="$1" prefix="$2"
    # The one-file amalgamation is made from the canonical sources by the host tools, then built for
    # wasm. One process owns the store, so exclusive locking lets WAL keep its index in memory.
    # Left out: what the save store never asks for. What a store's schema may hold (views,
    # triggers, generated columns...) stays, so a newer game's store still opens (foreign keys and
    # checks are still read, no longer enforced: the game's one table has neither).
    local omit="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 \
        -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_COMPLETE \
        -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_AUTHORIZATION \
        -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_INCRBLOB \
        -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_AUTOMATIC_INDEX \
        -DSQLITE_OMIT_LIKE_OPTIMIZATION -DSQLITE_OMIT_OR_OPTIMIZATION -DSQLITE_OMIT_BETWEEN_OPTIMIZATION \
        -DSQLITE_OMIT_XFER_OPT -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_CHECK -DSQLITE_UNTESTABLE"
    # The parser and the keywords are made with the same options (make's OPTS).
    mkdir host && (cd host && "$src/configure" --disable-tcl >/dev/null && make -j"$jobs" OPTS="$omit" sqlite3.c sqlite3.h)
    compile_c "$prefix" sqlite3 "-DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
        -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 $omit" host/sqlite3.c
    cp host/sqlite3.h "$prefix/include/"
}

recipe_libunibreak() {
    local src="$1" prefix="$2" f files=()
    # Every C file but the tests and the tables that other files include.
    local included
    included="$(grep -ho '#include "[a-z_]*\.c"' "$src"/src/*.c | sed 's/.*"\(.*\)"/\1/' || true)"
    for f in "$src"/src/*.c; do
        case "$(basename "$f")" in tests.c | filter_dup.c) continue ;; esac
        grep -qx "$(basename "$f")" <<<"$included" && continue
        files+=("$f")
    done
    compile_c "$prefix" unibreak "-I$src/src" "${files[@]}"
    cp "$src"/src/*.h "$prefix/include/"
}

recipe_zlib() {
    local src="$1" prefix="$2" f files=()
    # As zlib's configure does: zconf.h itself says unistd.h is there, so the library and everything
    # built against it agree on the size of z_off_t.
    cp "$src"/*.c "$src"/*.h .
    sed -i 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' zconf.h
    for f in *.c; do
        case "$f" in example.c | minigzip.c) ;; *) files+=("$f") ;; esac
    done
    compile_c "$prefix" z "-I." "${files[@]}"
    cp zlib.h zconf.h "$prefix/include/"
}

build zlib zlib
build sdl2 libsdl2
build freetype freetype
build harfbuzz harfbuzz
build sdl2_ttf libsdl2-ttf
build sdl2_image libsdl2-image
build sdl2_mixer libsdl2-mixer
build sqlite3 sqlite3
build libunibreak libunibreak

: >"$out_list"
for name in zlib sdl2 freetype harfbuzz sdl2_ttf sdl2_image sdl2_mixer sqlite3 libunibreak; do
    echo "${PREFIX[$name]}" >>"$out_list"
done
