# Makes a Windows kit the same way, byte for byte, from the same commit:
# the build's install tree, stripped, staged under KIT_NAME; its DLLs and
# tool signed when the SIGNING file gives scripts/sign its certificate; a
# SHA256SUMS file over every other file; and the ZIP, with its entries in
# sorted order and every time set to EPOCH.
#
# cmake -DBUILD_DIR=... -DKIT_NAME=... -DOUT=....zip -DEPOCH=seconds
#       [-DSIGNING=settings.cmake] -DSOURCE_DIR=... -P make_kit.cmake

cmake_policy(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "expected status 0 from: ${command}\ngot: ${status}\n${out}\n${err}")
  endif()
endfunction()

get_filename_component(OUT "${OUT}" ABSOLUTE)
get_filename_component(out_dir "${OUT}" DIRECTORY)
set(stage "${out_dir}/${KIT_NAME}.stage")
set(kit "${stage}/${KIT_NAME}")
file(REMOVE_RECURSE "${stage}")
# strip writes the PE time stamp again, from SOURCE_DATE_EPOCH.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${kit}" --strip)

# SIGNING, where given, names a CMake file setting SIGN_ARGS.
if(SIGNING)
  include("${SIGNING}")
endif()
if(SIGN_ARGS)
  file(GLOB signed "${kit}/bin/*.dll" "${kit}/bin/*.exe")
  list(SORT signed)
  run(bash "${SOURCE_DIR}/scripts/sign" ${SIGN_ARGS} ${signed})
endif()

file(GLOB_RECURSE files RELATIVE "${kit}" "${kit}/*")
list(SORT files)
set(sums "")
foreach(file ${files})
  file(SHA256 "${kit}/${file}" sum)
  string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE "${kit}/SHA256SUMS" "${sums}")

# Files only, in sorted order, each with EPOCH as its time and no other
# times, owners or folders (Info-ZIP's -X -D): a ZIP's time is local
# time, taken here in UTC whatever the machine's zone.
set(entries "${KIT_NAME}/SHA256SUMS")
foreach(file ${files})
  list(APPEND entries "${KIT_NAME}/${file}")
endforeach()
list(SORT entries)
file(REMOVE "${OUT}")
run(${CMAKE_COMMAND} -E chdir "${stage}" touch -d @${EPOCH} ${entries})
run(${CMAKE_COMMAND} -E chdir "${stage}" ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -q "${OUT}" ${entries})
file(REMOVE_RECURSE "${stage}")
