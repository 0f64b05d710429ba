# Checks that every Windows source with AVX code (the wide chain, the input
# scan) is compiled with -Wa,-muse-unaligned-vector-move even when the user
# sets CMAKE_CXX_FLAGS of their own: configures a fresh cross build with
# such flags (without building it) and reads its compile commands.
#   cmake -DSOURCE=<project> -DBINARY=<scratch folder> -DTOOLCHAIN=<file>
#         -DNATIVE=<native build> -P CheckUnalignedMoves.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
          -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-O1 -g0" "-DCMAKE_C_FLAGS=-O1 -g0"
          -DGRIMLIFT_NATIVE_BUILD=${NATIVE}
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring ${BINARY} failed")
endif()
file(READ ${BINARY}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(checked 0)
foreach(i RANGE ${last})
  string(JSON source GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  if(NOT EXISTS ${source})  # generated during the build
    continue()
  endif()
  file(READ ${source} text)
  if(NOT text MATCHES "ChainKernelWide\\.h|InputScanAvx\\.h|target\\(\"avx\"\\)")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  if(NOT command MATCHES "-Wa,-muse-unaligned-vector-move")
    message(FATAL_ERROR "${source} is compiled without -Wa,-muse-unaligned-vector-move:\n${command}")
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no source with AVX code found among the compile commands")
endif()
file(REMOVE_RECURSE ${BINARY})
message(STATUS "${checked} sources with AVX code, all with unaligned vector moves")
