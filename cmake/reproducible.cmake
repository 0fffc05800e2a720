# One commit builds the same bytes wherever and whenever it is built: the
# time the linker writes into each PE header is DORVAN_SOURCE_DATE_EPOCH
# (SOURCE_DATE_EPOCH when set, else the commit's time), and no path of the
# source or build tree is kept in what the compiler writes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(DORVAN_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  # 1980-01-01, the earliest time a ZIP can hold, outside a Git checkout.
  set(DORVAN_SOURCE_DATE_EPOCH 315532800)
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${CMAKE_SOURCE_DIR}/.git")
    execute_process(COMMAND ${GIT_EXECUTABLE} -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_time MATCHES "^[0-9]+$")
      set(DORVAN_SOURCE_DATE_EPOCH ${commit_time})
    endif()
    # A new commit or checkout configures again, and so takes its time.
    if(EXISTS "${CMAKE_SOURCE_DIR}/.git/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/.git/logs/HEAD")
    endif()
  endif()
endif()

# GNU ld takes the PE time stamp from SOURCE_DATE_EPOCH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${DORVAN_SOURCE_DATE_EPOCH}")
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
