# The browser build's third-party libraries: the emscripten builds of scripts/web-deps in TN_WEB_DEPS
# (a folder outside the clone), under the same target names as the desktop's Debian packages, so that
# src/ links them without knowing which build it is.
set(TN_WEB_DEPS "" CACHE PATH "prefix of the browser libraries built by scripts/web-deps")
if(NOT EXISTS "${TN_WEB_DEPS}/.complete")
  message(FATAL_ERROR "TN_WEB_DEPS (${TN_WEB_DEPS}) is not a finished build of scripts/web-deps")
endif()
set(TN_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers" CACHE PATH "Debian's header-only libraries, seen by em++")

# Everything is compiled for wasm threads (the navmesh worker) and with C++ exceptions caught.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

# em++ does not search /usr/include; the header-only libraries come in through a folder of links.
file(MAKE_DIRECTORY "${TN_WEB_HEADERS}")
file(CREATE_LINK /usr/include/nlohmann "${TN_WEB_HEADERS}/nlohmann" SYMBOLIC)
file(CREATE_LINK /usr/include/stb/stb_image_write.h "${TN_WEB_HEADERS}/stb_image_write.h" SYMBOLIC)
file(CREATE_LINK /usr/include/stb/stb_image.h "${TN_WEB_HEADERS}/stb_image.h" SYMBOLIC)

function(tn_web_library name)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM W_LIBS PREPEND "${TN_WEB_DEPS}/lib/")
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS}"
    INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
endfunction()

tn_web_library(nlohmann_json::nlohmann_json INCLUDES "${TN_WEB_HEADERS}")
tn_web_library(PkgConfig::NETTLE LIBS libnettle.a INCLUDES "${TN_WEB_DEPS}/include")
tn_web_library(Threads::Threads)
tn_web_library(RecastNavigation::Recast LIBS libRecast.a INCLUDES "${TN_WEB_DEPS}/include/recastnavigation")
tn_web_library(RecastNavigation::Detour LIBS libDetour.a INCLUDES "${TN_WEB_DEPS}/include/recastnavigation")
tn_web_library(RecastNavigation::DetourCrowd LIBS libDetourCrowd.a INCLUDES "${TN_WEB_DEPS}/include/recastnavigation")
tn_web_library(SDL2::SDL2 LIBS libSDL2.a INCLUDES "${TN_WEB_DEPS}/include/SDL2")
tn_web_library(PkgConfig::FREETYPE LIBS libfreetype.a INCLUDES "${TN_WEB_DEPS}/include/freetype2")
tn_web_library(PkgConfig::IMGUI LIBS libimgui.a INCLUDES "${TN_WEB_DEPS}/include/imgui;${TN_WEB_HEADERS}")
# WebGL 2 through emscripten's own GL and GLEW stand-ins.
tn_web_library(OpenGL::GL)
tn_web_library(GLEW::GLEW)
