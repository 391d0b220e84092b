# The browser build: emscripten (./web.sh configures it). The libraries come from a prefix built
# for the browser (MURKWELL_WEB_DEPS); the sprites and sounds from a desktop build's generated/
# folder (MURKWELL_WEB_GENERATED), since the painting and synthesising tools run on the desktop.
# Everything the game reads is packed into the page's data under /murkwell.
set(MURKWELL_WEB_DEPS "" CACHE PATH "The prefix holding SDL2, SDL_mixer, SDL_ttf, FreeType, Box2D and SQLite built for the browser")
set(MURKWELL_WEB_GENERATED "" CACHE PATH "The painted sprites and synthesised sounds: a desktop build's generated/ folder")
# The page's sounds may be a smaller set of their own (./web.sh makes one: every effect and the
# music as Ogg Vorbis); without it, the desktop's.
set(MURKWELL_WEB_AUDIOS "" CACHE PATH "The sounds the page packs (default: MURKWELL_WEB_GENERATED/Audios)")
if(NOT MURKWELL_WEB_AUDIOS)
  set(MURKWELL_WEB_AUDIOS "${MURKWELL_WEB_GENERATED}/Audios")
endif()
# Likewise the sprites (./web.sh packs the painted sheets recompressed).
set(MURKWELL_WEB_SPRITES "" CACHE PATH "The sprites the page packs (default: MURKWELL_WEB_GENERATED/Sprites)")
if(NOT MURKWELL_WEB_SPRITES)
  set(MURKWELL_WEB_SPRITES "${MURKWELL_WEB_GENERATED}/Sprites")
endif()
if(NOT MURKWELL_WEB_DEPS OR NOT EXISTS "${MURKWELL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build needs MURKWELL_WEB_DEPS, a prefix with the libraries built for the browser: run ./web.sh")
endif()
if(NOT EXISTS "${MURKWELL_WEB_SPRITES}")
  message(FATAL_ERROR "There are no sprites in '${MURKWELL_WEB_SPRITES}': run ./web.sh")
endif()
if(NOT EXISTS "${MURKWELL_WEB_AUDIOS}")
  message(FATAL_ERROR "There are no sounds in '${MURKWELL_WEB_AUDIOS}': run ./web.sh")
endif()

# Where the packed files are in the page's file system.
set(MURKWELL_WEB_ROOT /murkwell)
set(MURKWELL_ASSETS_DIR "${MURKWELL_WEB_ROOT}/assets")
set(MURKWELL_GENERATED_DIR "${MURKWELL_WEB_ROOT}/generated")
set(MURKWELL_WEB_FONT /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf)

# CMake knows no whole-archive linking for emscripten; its linker takes the usual flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The toolchain's C++ library lacks <coroutine> and floating-point to_chars: src/platform/web/compat
# has both, ahead of the library's own headers. Exceptions are on (the game uses them), as
# WebAssembly's own: a smaller .wasm than with JavaScript's (-fexceptions), a little quicker, and in
# every browser that has the tail calls the coroutines' symmetric transfer needs.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
set(MURKWELL_WEB_EXCEPTIONS -fwasm-exceptions CACHE STRING "How the page throws: -fwasm-exceptions or -fexceptions (through JavaScript)")
add_compile_options(${MURKWELL_WEB_EXCEPTIONS} -mtail-call -sUSE_SDL=0)
add_link_options(${MURKWELL_WEB_EXCEPTIONS} -mtail-call)

# The program as a page: murkwell.html, .js, .wasm and .data.
function(murkwell_web_program target)
  target_link_libraries(${target} PRIVATE murkwell_web)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(shell "${CMAKE_SOURCE_DIR}/src/platform/web/shell.html")
  # SDL's audio and frame callbacks call these from JavaScript (the '$' names are kept out of the
  # build tool's shell in a file).
  set(funcs "${CMAKE_BINARY_DIR}/web-library-functions.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  # The socket calls of the C library want these two from the C side (this toolchain's list of
  # such needs misses them).
  set(exported "${CMAKE_BINARY_DIR}/web-exported-functions.json")
  file(WRITE "${exported}" "[\"_main\", \"_htons\", \"_ntohs\"]\n")
  target_link_options(${target} PRIVATE
    -sUSE_SDL=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}" "-sEXPORTED_FUNCTIONS=@${exported}"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sMINIFY_HTML=0 "-sEXPORTED_RUNTIME_METHODS=['ccall']"
    "--shell-file=${shell}"
    "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${MURKWELL_ASSETS_DIR}"
    "SHELL:--preload-file ${MURKWELL_WEB_SPRITES}@${MURKWELL_GENERATED_DIR}/Sprites"
    "SHELL:--preload-file ${MURKWELL_WEB_AUDIOS}@${MURKWELL_GENERATED_DIR}/Audios"
    "SHELL:--preload-file ${MURKWELL_WEB_FONT}@${MURKWELL_WEB_ROOT}/fonts/Comfortaa-Regular.ttf")
  # The data is packed when the page links: a changed sprite or sound links it again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${MURKWELL_WEB_AUDIOS}/*" "${MURKWELL_WEB_SPRITES}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" ${packed})
endfunction()

# The compat headers' own test, run under node by ./web.sh --test (not part of the page).
add_executable(murkwell_web_compat_test EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/tests/web/CompatTest.cc")
target_link_options(murkwell_web_compat_test PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
