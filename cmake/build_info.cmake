# Writes the build's number and version text into a source file, at every build (cmake -P). The number is
# the count of commits up to HEAD, so it only grows along the branch; without git it is 0. The file is
# rewritten only when its text changes, so an unchanged tree relinks nothing.
# In: SOURCE_DIR, OUTPUT, VERSION.
set(number 0)
set(describe "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE count RESULT_VARIABLE count_rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(count_rc EQUAL 0 AND count MATCHES "^[0-9]+$")
    set(number ${count})
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE describe RESULT_VARIABLE describe_rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT describe_rc EQUAL 0)
    set(describe "")
  endif()
endif()
set(version "${VERSION}")
if(describe)
  set(version "${VERSION}+${describe}")
endif()
set(text "// Generated at build time by cmake/build_info.cmake; do not edit.\n#include \"app/build_info.h\"\n\nnamespace game {\nint BuildInfo::Number() { return ${number}; }\nconst char* BuildInfo::Version() { return \"${version}\"; }\n}  // namespace game\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
