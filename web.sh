#!/usr/bin/env bash
# The browser build: WebAssembly, in build-web/.
#
#   ./web.sh            builds build-web/ (murkwell.html, .js, .wasm, .data)
#   ./web.sh --serve    builds, then serves build-web/ on 127.0.0.1 and prints the address
#   ./web.sh --test     builds, then runs the compat headers' checks under node and the browser
#                       test in headless Chromium (tests/web/)
#
# The libraries (SDL2, SDL_mixer, SDL_ttf with FreeType, Box2D, SQLite) are built once from
# Debian's source packages into a folder of their own, $MURKWELL_WEB_DEPS (default
# ~/.cache/murkwell-web), and taken from there afterwards. The sprites and sounds are painted and
# synthesised by the desktop tools (build/) and packed into the page's data.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

MODE=build
PORT=${MURKWELL_WEB_PORT:-8765}
case "${1:-}" in
  "") ;;
  --serve) MODE=serve ;;
  --test) MODE=test ;;
  -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "web.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

source scripts/setup.sh
MURKWELL_PACKAGES+=(emscripten dpkg-dev libstb-dev fonts-comfortaa fonts-dejavu-core optipng pngquant)
if [ "$MODE" = test ]; then
  MURKWELL_PACKAGES+=(chromium)
  # npm only to fetch the test's one module the first time.
  [ -d tests/web/node_modules/playwright-core ] || command -v npm >/dev/null || MURKWELL_PACKAGES+=(npm)
fi
murkwell_setup

DEPS=${MURKWELL_WEB_DEPS:-$HOME/.cache/murkwell-web}
PREFIX=$DEPS/prefix
JOBS=${JOBS:-4}

# --- emscripten 3.1.6 as Debian ships it, with its workarounds ----------------------------------
# Debian's acorn lives outside node's default search path.
export NODE_PATH=/usr/share/nodejs
# Debian's cache is read-only ("frozen"): the build uses a writable copy of its own.
EM_CACHE_DIR=$DEPS/emcache
if [ ! -f "$DEPS/emcache.ok" ]; then
  echo "web.sh: copying emscripten's cache to $EM_CACHE_DIR (once)"
  mkdir -p "$DEPS"
  rm -rf "$EM_CACHE_DIR"
  cp -a /usr/share/emscripten/cache "$EM_CACHE_DIR"
  touch "$DEPS/emcache.ok"
fi
export EM_CONFIG=$DEPS/emscripten.config
sed -e "s|^FROZEN_CACHE = .*|FROZEN_CACHE = False|" /usr/share/emscripten/.emscripten >"$EM_CONFIG.new"
printf "\nCACHE = '%s'\n" "$EM_CACHE_DIR" >>"$EM_CONFIG.new"
mv "$EM_CONFIG.new" "$EM_CONFIG"

# --- the libraries, from Debian's source packages --------------------------------------------
# apt's source lists stay private to this script: a deb-src copy of the machine's deb entries.
fetch_sources() {
  local apt=$DEPS/apt src=$DEPS/src
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$src"
  local sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$sources" >"$apt/sources.list.d/debian.sources"
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/sources.list.d/debian.list"
  fi
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  mkdir -p "$apt/cache/archives/partial"
  apt-get "${opts[@]}" update -qq
  (cd "$src" && apt-get "${opts[@]}" source -qq libsdl2 libsdl2-mixer libsdl2-ttf box2d sqlite3 freetype)
}

srcdir() { find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -1; }

build_deps() {
  [ -f "$PREFIX/.built" ] && return 0
  echo "web.sh: building the libraries for the browser into $PREFIX (once; several minutes)"
  [ -n "$(ls -d "$DEPS"/src/libsdl2-2* 2>/dev/null)" ] || fetch_sources
  local b=$DEPS/build
  mkdir -p "$b" "$PREFIX"
  local cm=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF)

  emcmake cmake -S "$(srcdir libsdl2)" -B "$b/sdl2" "${cm[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$b/sdl2.log"
  cmake --build "$b/sdl2" -j"$JOBS" --target install >>"$b/sdl2.log"

  emcmake cmake -S "$(srcdir freetype)" -B "$b/freetype" "${cm[@]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$b/freetype.log"
  cmake --build "$b/freetype" -j"$JOBS" --target install >>"$b/freetype.log"

  emcmake cmake -S "$(srcdir libsdl2-ttf)" -B "$b/ttf" "${cm[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF >"$b/ttf.log"
  cmake --build "$b/ttf" -j"$JOBS" --target install >>"$b/ttf.log"

  emcmake cmake -S "$(srcdir libsdl2-mixer)" -B "$b/mixer" "${cm[@]}" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_SAMPLES=OFF >"$b/mixer.log"
  cmake --build "$b/mixer" -j"$JOBS" --target install >>"$b/mixer.log"

  emcmake cmake -S "$(srcdir box2d)" -B "$b/box2d" "${cm[@]}" -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF >"$b/box2d.log"
  cmake --build "$b/box2d" -j"$JOBS" --target install >>"$b/box2d.log"

  # SQLite: the amalgamation is made on the host, then compiled for the browser. One thread, and
  # no write-ahead log (it needs shared memory the browser's file system doesn't have).
  local sq=$b/sqlite
  if [ ! -f "$sq/sqlite3.c" ]; then
    rm -rf "$sq" && mkdir -p "$sq"
    (cd "$sq" && "$(srcdir sqlite3)/configure" --disable-tcl >"$b/sqlite.log" && make sqlite3.c >>"$b/sqlite.log")
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -c "$sq/sqlite3.c" -o "$sq/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$sq/sqlite3.o"
  cp "$sq/sqlite3.h" "$sq/sqlite3ext.h" "$PREFIX/include/"

  touch "$PREFIX/.built"
}
build_deps
# JSON, the command line's parser and stb are header-only: the Debian headers serve.
# -u: copied again only when newer, so the game is not compiled again for nothing.
cp -ru /usr/include/nlohmann /usr/include/CLI /usr/include/stb "$PREFIX/include/"
mkdir -p "$PREFIX/share/cmake"
cp -ru /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"

# --- the sprites and sounds: painted and synthesised on the desktop ----------------------------
HOST_BUILD=${HOST_BUILD_DIR:-build}
cmake -S . -B "$HOST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMURKWELL_BUILD_TESTS=OFF -DMURKWELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$HOST_BUILD" -j"$JOBS" --target murkwell_sprites murkwell_synth
# The page's own sounds, a tenth of the desktop's bytes: the effects as mono Ogg Vorbis and the
# music at a lower Vorbis quality. Made again when a recipe or the synthesiser changed.
WEB_AUDIOS=$ROOT/$HOST_BUILD/web-audios/Audios
WEB_AUDIOS_STAMP=$ROOT/$HOST_BUILD/web-audios/stamp
if [ ! -f "$WEB_AUDIOS_STAMP" ] ||
   [ -n "$(find assets/sounds "$HOST_BUILD/tools/synth/murkwell_synth" -newer "$WEB_AUDIOS_STAMP" -print -quit)" ]; then
  rm -rf "$WEB_AUDIOS" "$WEB_AUDIOS_STAMP"
  "$HOST_BUILD/tools/synth/murkwell_synth" --quiet --recipes assets/sounds --out "$WEB_AUDIOS" --jobs "$JOBS" \
    --effects-as-ogg --music-quality 0.1 --stamp "$WEB_AUDIOS_STAMP"
fi
# The page's sprites: the painted sheets down to at most 256 colours each by pngquant (dithered;
# next to the painted sheet no difference shows, at about a third of the bytes; a sheet it
# cannot bring to quality 70 stays as painted), then their PNG compression redone by optipng
# (lossless). Made again when a sheet was painted again.
WEB_SPRITES=$ROOT/$HOST_BUILD/web-sprites/Sprites
WEB_SPRITES_STAMP=$ROOT/$HOST_BUILD/web-sprites/stamp
if [ ! -f "$WEB_SPRITES_STAMP" ] ||
   [ -n "$(find "$HOST_BUILD/generated/Sprites" -newer "$WEB_SPRITES_STAMP" -print -quit)" ]; then
  echo "web.sh: recompressing the sprite sheets for the page"
  rm -rf "$WEB_SPRITES" "$WEB_SPRITES_STAMP"
  mkdir -p "$WEB_SPRITES"
  cp -r "$HOST_BUILD/generated/Sprites/." "$WEB_SPRITES/"
  find "$WEB_SPRITES" -name '*.png' -print0 | xargs -0 -r -n 1 -P "$JOBS" sh -c '
    pngquant --quality=70-95 --speed 3 --strip --force --skip-if-larger --ext .png "$0"; s=$?
    [ $s -eq 0 ] || [ $s -eq 98 ] || [ $s -eq 99 ] || exit $s   # 98, 99: kept as painted
    optipng -quiet -o2 -strip all "$0"'
  touch "$WEB_SPRITES_STAMP"
fi

# --- the game -------------------------------------------------------------------------------
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DMURKWELL_BUILD_TESTS=OFF \
  -DMURKWELL_BUILD_BENCH=OFF -DMURKWELL_GENERATE_ASSETS=OFF -DMURKWELL_WEB_DEPS="$PREFIX" \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
  -DMURKWELL_WEB_GENERATED="$ROOT/$HOST_BUILD/generated" -DMURKWELL_WEB_AUDIOS="$WEB_AUDIOS" \
  -DMURKWELL_WEB_SPRITES="$WEB_SPRITES" >/dev/null
cmake --build build-web -j"$JOBS" --target murkwell
echo "web.sh: the page is build-web/murkwell.html (with murkwell.js, murkwell.wasm, murkwell.data)"

case "$MODE" in
  serve)
    echo "web.sh: serving build-web/ at http://127.0.0.1:$PORT/murkwell.html (Ctrl-C stops)"
    exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build-web
    ;;
  test)
    # The compat headers' own checks first, under node.
    cmake --build build-web -j"$JOBS" --target murkwell_web_compat_test
    node --no-experimental-fetch build-web/murkwell_web_compat_test.js
    (cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund; })
    exec node tests/web/browser-test.mjs build-web
    ;;
esac
