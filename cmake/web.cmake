# The browser build (emcmake cmake): the same libraries as the native one, made for
# WebAssembly by scripts/install-web-deps into HUEDROP_WEB_PREFIX; OpenAL is emscripten's own.
# Header-only libraries (glm, nlohmann-json) come from the host's Debian packages, through a
# folder that holds only them, so no host C library header can slip in.
if(NOT HUEDROP_WEB_PREFIX OR NOT EXISTS ${HUEDROP_WEB_PREFIX}/.complete)
  message(FATAL_ERROR "HUEDROP_WEB_PREFIX must name the libraries scripts/install-web-deps made")
endif()
set(prefix ${HUEDROP_WEB_PREFIX})

# Our headers warn-free under -Werror; the libraries' are theirs: -isystem. The prefix's
# include/SDL2 comes first, ahead of the SDL 1 headers emscripten ships.
set(HUEDROP_WEB_SYSTEM_INCLUDES ${CMAKE_BINARY_DIR}/web-host-headers)
file(MAKE_DIRECTORY ${HUEDROP_WEB_SYSTEM_INCLUDES})
foreach(lib glm nlohmann)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: scripts/install-deps installs it")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${HUEDROP_WEB_SYSTEM_INCLUDES}/${lib} SYMBOLIC)
endforeach()
# (emscripten's own SDL 1 folder is a system one, searched before any -isystem: SDL2's must be
# a plain -I to come ahead of it; its headers are clean under our warnings.)
include_directories(${prefix}/include/SDL2)
include_directories(SYSTEM ${prefix}/include ${HUEDROP_WEB_SYSTEM_INCLUDES}
  ${CMAKE_SOURCE_DIR}/cmake/web-include)

# nlohmann-json reports bad data by throwing. (-fwasm-exceptions crashes clang 14 on our
# coroutines: JavaScript-based exceptions it is.)
add_compile_options(-fexceptions)
# clang 14 warns that its experimental coroutines will go in 15: they are what 3.1.6 has.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(huedrop_web_lib name)
  add_library(${name} INTERFACE IMPORTED)
  set(files)
  foreach(file ${ARGN})
    list(APPEND files ${prefix}/lib/${file})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}")
endfunction()
huedrop_web_lib(PkgConfig::SDL2 libSDL2.a)
huedrop_web_lib(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a)
huedrop_web_lib(PkgConfig::SQLITE3 libsqlite3.a)
huedrop_web_lib(box2d::box2d libbox2d.a)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES -lopenal)
# Screenshots are a headless tool: the browser build has no libpng and says so.
add_library(PkgConfig::LIBPNG INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# The assets and fonts are packed into huedrop.data at the paths the game reads them from.
set(HUEDROP_ASSETS_PATH /assets)
# The fonts go as subsets: the game's texts are Latin, with a few marks of punctuation (…),
# and the whole of DejaVu would be most of the download.
set(HUEDROP_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
set(HUEDROP_FONT_DIR /usr/share/fonts/truetype/dejavu)
# Debian's Python, which has python3-fonttools (not whichever python3 comes first on PATH).
set(HUEDROP_PYTHON3 /usr/bin/python3)
file(MAKE_DIRECTORY ${HUEDROP_WEB_FONTS})
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(out ${HUEDROP_WEB_FONTS}/${font})
  if(NOT EXISTS ${out} OR ${HUEDROP_FONT_DIR}/${font} IS_NEWER_THAN ${out})
    # The 'kern' table stays: without HarfBuzz, SDL_ttf kerns from it alone.
    execute_process(COMMAND ${HUEDROP_PYTHON3} -m fontTools.subset ${HUEDROP_FONT_DIR}/${font} --output-file=${out}
        --unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+FFFD --legacy-kern
        --no-hinting --desubroutinize
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot make a subset of ${HUEDROP_FONT_DIR}/${font}")
    endif()
  endif()
endforeach()

# Links the game for the browser: huedrop.js (a classic script, global Module) and
# huedrop.wasm and huedrop.data beside it, with whatever is in web/ copied in too.
function(huedrop_web_executable target)
  set(web ${CMAKE_SOURCE_DIR}/src/launcher/web)
  target_link_options(${target} PRIVATE
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]
    --pre-js ${web}/pre.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${HUEDROP_WEB_FONTS}@/usr/share/fonts/truetype/dejavu")
  set_target_properties(${target} PROPERTIES SUFFIX .js
    LINK_DEPENDS "${web}/pre.js")
  # Relinked when an asset changes.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DDST=$<TARGET_FILE_DIR:${target}>
      -P ${CMAKE_SOURCE_DIR}/cmake/web-copy.cmake
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${assets}")
endfunction()
