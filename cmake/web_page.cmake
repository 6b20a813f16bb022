# The browser build's page: the program linked into index.html/.js/.wasm (WebGL 2, wasm threads, IDBFS)
# with our own HTML shell, and its files (assets, the text fonts, the emoji atlas) packed into index.data.
set(TN_EMOJI_ATLAS "" CACHE FILEPATH "the emoji atlas (PNG, with its .json index) made by tools/emoji_atlas")
if(NOT EXISTS "${TN_EMOJI_ATLAS}" OR NOT EXISTS "${TN_EMOJI_ATLAS}.json")
  message(FATAL_ERROR "TN_EMOJI_ATLAS (${TN_EMOJI_ATLAS}) is not an emoji atlas with its index")
endif()

function(tn_web_page target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  target_link_options(${target} PRIVATE
    -O3
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
    # The navmesh workers (at most four) and the sound's feeder start with the page instead of on first use.
    -sPTHREAD_POOL_SIZE=5
    -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency']"
    --shell-file ${PROJECT_SOURCE_DIR}/web/shell.html -sMINIFY_HTML=0
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
    "SHELL:--preload-file ${TN_EMOJI_ATLAS}@/emoji/atlas.png"
    "SHELL:--preload-file ${TN_EMOJI_ATLAS}.json@/emoji/atlas.png.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html ${TN_EMOJI_ATLAS})
endfunction()
