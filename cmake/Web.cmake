# The browser build with Debian's emscripten 3.1.6 (scripts/build-web sets it up).
# The libraries are ours, built from Debian's sources into ORBIT_WEB_SYSROOT; we link
# each .a by path: -lSDL2_mixer and friends would make emcc fetch its own ports.
set(ORBIT_WEB_SYSROOT "" CACHE PATH "build-web/sysroot made by scripts/build-web")
set(ORBIT_WEB_FONTS "" CACHE PATH "the packed fonts made by web/pack-fonts.py")
# The assets as the browser gets them (web/quantise-art.sh: the same files, PNGs quantised).
set(ORBIT_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "the assets packed into orbitleap.data")
if(NOT EXISTS "${ORBIT_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "no sysroot at '${ORBIT_WEB_SYSROOT}': run scripts/build-web")
endif()

# Exceptions are off by default in emcc; without them a JSON parse error aborts the page.
# Debian ships no wasm-exceptions runtime, so these are emscripten's JS-based ones.
add_compile_options(-fexceptions)
# Our coroutine shim is what the warning asks us to stop using; it goes with LLVM 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(orbit_web_library name file)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${ORBIT_WEB_SYSROOT}/lib/${file};${ARGN}"
    INTERFACE_INCLUDE_DIRECTORIES "${ORBIT_WEB_SYSROOT}/include;${ORBIT_WEB_SYSROOT}/include/SDL2")
endfunction()
orbit_web_library(SDL2::SDL2 libSDL2.a)
orbit_web_library(ZLIB::ZLIB libz.a)
orbit_web_library(freetype libfreetype.a ZLIB::ZLIB)
orbit_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
orbit_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
orbit_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 freetype)
orbit_web_library(box2d::box2d libbox2d.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ORBIT_WEB_SYSROOT}/include")

# What the browser gives the engine: fetch for web requests, IndexedDB for the writable folder.
add_library(orbit_platform INTERFACE)
# FETCH_SUPPORT_INDEXEDDB=0: no response cache of emscripten's own (we store what we keep).
target_link_options(orbit_platform INTERFACE -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js)

# The page: our web/index.html loads orbitleap.js, which loads orbitleap.wasm and the
# packed assets orbitleap.data (/assets read-only, /fonts). `-o x.html` fails at -O1 and
# above in this emscripten, so we emit .js and ship our own HTML.
function(orbit_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1
    # SDL's audio calls $autoResumeAudioContext and $dynCall from JS and nothing pulls
    # them in; the list is read from a file because its `$`s do not survive the shell.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
    # SHELL: keeps CMake from merging the repeated option names.
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${ORBIT_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${ORBIT_WEB_FONTS}@/fonts")
  # The packed files are inputs of the link like the objects are.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${ORBIT_WEB_ASSETS}/* ${ORBIT_WEB_FONTS}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/library-funcs.json ${packed})
endfunction()

# The web requests checked in the browser itself (web/browser_test.mjs loads web_check.html).
function(orbit_web_checks)
  add_executable(web_client_check ${CMAKE_SOURCE_DIR}/tests/web/WebClient_browser.cpp)
  target_link_libraries(web_client_check PRIVATE orbit_engine)
  target_include_directories(web_client_check PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set_target_properties(web_client_check PROPERTIES SUFFIX ".js")
  target_link_options(web_client_check PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1)
endfunction()
