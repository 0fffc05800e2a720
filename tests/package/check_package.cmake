# Checks what a setup author receives: the Windows ZIP made by the kit target, or the
# portable tree made by `cmake --install`. It lists the files the kit must
# hold, builds the guide's C example against the kit as a separate project
# (find_package, and pkg-config for the portable build), and runs it on a
# synthetic host dictionary, which must end as it began with two backups.
#
# On Windows it also builds the kit a second time, from a clone in another
# folder, and expects the same bytes; and makes a signed kit with a
# throwaway certificate, on which the rest runs.
#
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -DWINDOWS=ON|OFF
#       [-DTOOLCHAIN=...] [-DBUILD_TYPE=...] [-DWINE=...] [-DKIT_NAME=...]
#       [-DOBJDUMP=...] [-DPE_FORMAT=PE32|PE32+] -P check_package.cmake

cmake_policy(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../support/sample_host.cmake)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 600)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "expected status 0 from: ${command}\ngot: ${status}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_files root)
  foreach(file ${ARGN})
    if(NOT EXISTS "${root}/${file}")
      file(GLOB_RECURSE present RELATIVE "${root}" "${root}/*")
      list(JOIN present "\n  " present)
      message(FATAL_ERROR "expected ${file} under ${root}; it holds:\n  ${present}")
    endif()
  endforeach()
endfunction()

# Unpacks `zip` into `folder`.
function(unpack zip folder)
  file(MAKE_DIRECTORY "${folder}")
  run(${CMAKE_COMMAND} -E chdir "${folder}" ${CMAKE_COMMAND} -E tar xf "${zip}")
endfunction()

# Reports each file that `first` and `second` do not hold alike.
function(expect_same_files first second)
  file(GLOB_RECURSE files RELATIVE "${first}" "${first}/*")
  file(GLOB_RECURSE others RELATIVE "${second}" "${second}/*")
  if(NOT files STREQUAL others)
    message(SEND_ERROR "expected the same files in ${first} and ${second}, got:\n${files}\nand\n${others}")
  endif()
  foreach(file ${files})
    if(EXISTS "${second}/${file}")
      file(SHA256 "${first}/${file}" one)
      file(SHA256 "${second}/${file}" other)
      if(NOT one STREQUAL other)
        message(SEND_ERROR "expected ${file} of the rebuilt kit to be the build's, byte for byte; it differs")
      endif()
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(example "${SOURCE_DIR}/docs/examples/map_set_setup.c")

if(WINDOWS)
  # The kit as the build makes it, and again from a clone in another
  # folder, built later: the same bytes, file for file.
  run(${CMAKE_COMMAND} --build "${BUILD_DIR}" --target kit)
  set(zip "${BUILD_DIR}/${KIT_NAME}.zip")
  unpack("${zip}" "${WORK}/unpacked")
  set(clone "${WORK}/clone")
  run(git clone -q --no-hardlinks "${SOURCE_DIR}" "${clone}")
  # What the working tree holds beyond its commit goes over the clone too.
  run(git -C "${SOURCE_DIR}" diff HEAD --binary --output=${WORK}/uncommitted.diff)
  file(SIZE "${WORK}/uncommitted.diff" uncommitted)
  if(uncommitted GREATER 0)
    run(git -C "${clone}" apply --binary "${WORK}/uncommitted.diff")
  endif()
  run(git -C "${SOURCE_DIR}" ls-files --others --exclude-standard)
  string(REPLACE "\n" ";" untracked "${run_output}")
  foreach(file ${untracked})
    get_filename_component(folder "${clone}/${file}" DIRECTORY)
    file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${folder}")
  endforeach()
  get_filename_component(toolchain_name "${TOOLCHAIN}" NAME)
  run(${CMAKE_COMMAND} -S "${clone}" -B "${WORK}/clone-build" -DCMAKE_TOOLCHAIN_FILE=${clone}/cmake/${toolchain_name}
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DDORVAN_TESTS=OFF)
  run(${CMAKE_COMMAND} --build "${WORK}/clone-build" --target kit -j 2)
  unpack("${WORK}/clone-build/${KIT_NAME}.zip" "${WORK}/rebuilt")
  expect_same_files("${WORK}/unpacked/${KIT_NAME}" "${WORK}/rebuilt/${KIT_NAME}")
  file(SHA256 "${zip}" built)
  file(SHA256 "${WORK}/clone-build/${KIT_NAME}.zip" rebuilt)
  if(NOT built STREQUAL rebuilt)
    message(SEND_ERROR "expected the clone's ${KIT_NAME}.zip to be the build's, byte for byte; it differs")
  endif()
  file(REMOVE_RECURSE "${clone}" "${WORK}/clone-build" "${WORK}/rebuilt")

  # Signed with a throwaway certificate: each DLL and the tool verify
  # against it, the DLLs keep their tables, and the rest of this test runs
  # on the signed kit.
  set(keys "${WORK}/keys")
  file(MAKE_DIRECTORY "${keys}")
  run(openssl req -x509 -newkey rsa:2048 -nodes -keyout "${keys}/key.pem" -out "${keys}/cert.pem" -days 2
      -subj "/CN=Dorvan test signer" -addext "extendedKeyUsage=codeSigning")
  file(WRITE "${keys}/password" "throwaway\n")
  run(openssl pkcs12 -export -in "${keys}/cert.pem" -inkey "${keys}/key.pem" -out "${keys}/vendor.pfx"
      -passout "file:${keys}/password")
  file(WRITE "${keys}/signing.cmake" "set(SIGN_ARGS --pkcs12 [[${keys}/vendor.pfx]] --password-file [[${keys}/password]])\n")
  run(${CMAKE_COMMAND} -DBUILD_DIR=${BUILD_DIR} -DSOURCE_DIR=${SOURCE_DIR} -DKIT_NAME=${KIT_NAME}
      -DOUT=${WORK}/signed/${KIT_NAME}.zip -DEPOCH=315532800
      -DSIGNING=${keys}/signing.cmake
      -P "${SOURCE_DIR}/cmake/make_kit.cmake")
  file(REMOVE_RECURSE "${WORK}/unpacked")
  unpack("${WORK}/signed/${KIT_NAME}.zip" "${WORK}/unpacked")
  set(kit "${WORK}/unpacked/${KIT_NAME}")
  foreach(file bin/Dorvan.dll bin/DorvanSetup.dll bin/dorvan.exe)
    run(osslsigncode verify -CAfile "${keys}/cert.pem" -in "${kit}/${file}")
  endforeach()
  foreach(file bin/Dorvan.dll bin/DorvanSetup.dll)
    run(${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DDLL=${kit}/${file} -DFORMAT=${PE_FORMAT}
        -P "${SOURCE_DIR}/tests/check_dll.cmake")
  endforeach()
  run(${CMAKE_COMMAND} -E chdir "${kit}" sha256sum --quiet -c SHA256SUMS)
  expect_files("${kit}" bin/Dorvan.dll bin/dorvan.exe include/dorvan.h include/Dorvan.nsh lib/Dorvan.lib lib/Dorvan.def
               bin/DorvanSetup.dll include/dorvan_setup.h include/DorvanSetup.iss include/DorvanSetup.wxi
               lib/DorvanSetup.lib doc/examples/map_set_setup.wxs
               lib/DorvanSetup.def SHA256SUMS doc/examples/GeoExt.gxt doc/examples/v2/GeoExt.gxt
               doc/examples/host/Geodict.dct doc/examples/Pols0000.GST
               lib/cmake/dorvan/dorvanConfig.cmake lib/cmake/dorvan/dorvanConfigVersion.cmake
               doc/README.md doc/setup-guide.md doc/registry.md doc/examples/map_set_setup.c
               doc/examples/map_set_setup.nsi doc/examples/map_set_setup.iss)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
  set(kit "${WORK}/prefix")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${kit}")
  expect_files("${kit}" lib/libdorvan.so lib/libdorvan.so.1 bin/dorvan include/dorvan.h include/dorvan_setup.h
               lib/pkgconfig/dorvan.pc lib/cmake/dorvan/dorvanConfig.cmake
               share/doc/dorvan/setup-guide.md share/doc/dorvan/examples/map_set_setup.c)
  set(toolchain)
endif()

# The tool runs from the kit as it lies.
if(WINDOWS)
  run(${WINE} "${kit}/bin/dorvan.exe" --help)
else()
  run("${kit}/bin/dorvan" --help)
endif()

# The example built as a setup author's project would build it.
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/package/consumer" -B "${WORK}/consumer" ${toolchain}
    -DCMAKE_PREFIX_PATH=${kit} -DDORVAN_EXAMPLE=${example})
run(${CMAKE_COMMAND} --build "${WORK}/consumer")

dorvan_write_sample_host("${WORK}")

if(WINDOWS)
  file(COPY "${kit}/bin/Dorvan.dll" DESTINATION "${WORK}/consumer")
  set(programs "${WORK}/consumer/map_set_setup.exe")
  set(launcher ${WINE})
else()
  # The same example through pkg-config, linked with the plain compiler.
  run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${kit}/lib/pkgconfig pkg-config --cflags --libs dorvan)
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  run(cc "${example}" ${flags} -Wl,-rpath,${kit}/lib -o "${WORK}/map_set_setup_pkgconfig")
  set(programs "${WORK}/consumer/map_set_setup" "${WORK}/map_set_setup_pkgconfig")
  set(launcher)
endif()

file(SHA256 "${WORK}/host/Geodict.dct" before)
foreach(program ${programs})
  file(REMOVE "${WORK}/host/Geodict.000" "${WORK}/host/Geodict.001")
  run(${CMAKE_COMMAND} -E chdir "${WORK}" ${launcher} "${program}" setup host)
  file(SHA256 "${WORK}/host/Geodict.dct" after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "expected ${program} to leave the dictionary as it began; it differs")
  endif()
  expect_files("${WORK}/host" Geodict.000 Geodict.001)
endforeach()
file(REMOVE_RECURSE "${WORK}")
