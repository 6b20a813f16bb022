# Build settings that keep scripts/test (two full builds and their tests) short on a two-core machine.
# None of them changes what is compiled; each can be turned off to check that a file still builds alone.

option(TN_CCACHE "Compile through ccache when it is installed" ON)
option(TN_PCH "Precompile the headers that most files include" ON)
option(TN_LLD "Link with LLVM's lld when it is installed" ON)

if(TN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TN_CCACHE_PROGRAM ccache)
  if(TN_CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${TN_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TN_CCACHE_PROGRAM})
  endif()
endif()

# GNU ld spends most of a test program's link reading the debug sections; lld links the same objects
# several times faster. Emscripten links with its own.
if(TN_LLD AND NOT EMSCRIPTEN)
  find_program(TN_LLD_PROGRAM ld.lld)
  if(TN_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Headers nearly every layer's sources include; parsing them is most of the cost of a small source file.
set(TN_PCH_LIBRARY_HEADERS
  <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>
  "${PROJECT_SOURCE_DIR}/src/engine/core/component.h"
  "${PROJECT_SOURCE_DIR}/src/engine/core/engine_loop.h"
  "${PROJECT_SOURCE_DIR}/src/engine/core/game_object.h"
  "${PROJECT_SOURCE_DIR}/src/engine/core/log.h"
  "${PROJECT_SOURCE_DIR}/src/engine/core/math.h")
set(TN_PCH_TEST_HEADERS ${TN_PCH_LIBRARY_HEADERS} <filesystem> <gtest/gtest.h>)

function(tn_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tn_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Applied once all targets exist. One precompiled header is built for the layer libraries and one for the
# test programs, each by a stub target with the same flags, and reused by the rest. Only the layer libraries
# (tn_<layer>, compiled from src/) and the test programs that link the engine take part; anything else,
# such as a target that checks that headers compile on their own, keeps plain compiles.
function(tn_speed_up_build)
  tn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(libraries "")
  set(tests "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(dir ${t} SOURCE_DIR)
    if(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^tn_" AND dir STREQUAL "${PROJECT_SOURCE_DIR}/src")
      list(APPEND libraries ${t})
    elseif(type STREQUAL "EXECUTABLE" AND t MATCHES "^tests_" AND links MATCHES "tn::")
      list(APPEND tests ${t})
    endif()
  endforeach()
  if(NOT TN_PCH)
    return()
  endif()
  set(stub ${PROJECT_BINARY_DIR}/pch_stub.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiled only to build the precompiled header.\n")
  if(libraries)
    add_library(tn_pch_library OBJECT ${stub})
    # Not linked to the engine: the engine library itself reuses this header.
    target_include_directories(tn_pch_library PRIVATE ${PROJECT_SOURCE_DIR}/src)
    tn_setup_target(tn_pch_library)
    target_precompile_headers(tn_pch_library PRIVATE ${TN_PCH_LIBRARY_HEADERS})
    foreach(t ${libraries})
      target_precompile_headers(${t} REUSE_FROM tn_pch_library)
    endforeach()
  endif()
  if(tests)
    add_library(tn_pch_test OBJECT ${stub})
    target_link_libraries(tn_pch_test PRIVATE tn::engine GTest::gtest)
    tn_setup_target(tn_pch_test)
    target_precompile_headers(tn_pch_test PRIVATE ${TN_PCH_TEST_HEADERS})
    foreach(t ${tests})
      target_precompile_headers(${t} REUSE_FROM tn_pch_test)
    endforeach()
    # With the header precompiled, GCC 12 inlines differently here and reports a false -Warray-bounds on
    # the concatenation of long strings.
    set(file ${PROJECT_SOURCE_DIR}/tests/services/local_remote_config_service_test.cpp)
    if(TARGET tests_services AND EXISTS ${file})
      set_source_files_properties(${file} TARGET_DIRECTORY tests_services PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
endfunction()
