# grimlift_add_binary_check(<test name> <binary> [EXPORTS <names>...] [ALLOWED <regex>])
# A test that the plug-in binary exports only EXPORTS (sorted; by default
# the VST 2 pair) and needs nothing at run time beyond what every plug-in
# binary may need: on Linux the libraries ALLOWED names (by default the C
# library, libm, zlib and X11; CheckSharedObject.cmake), on Windows only
# the system's own DLLs (CheckDll.cmake).
function(grimlift_add_binary_check name binary)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ALLOWED" "EXPORTS")
  if(NOT arg_EXPORTS)
    set(arg_EXPORTS VSTPluginMain main)
  endif()
  if(WIN32)
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -DDLL=${binary} -DOBJDUMP=${CMAKE_OBJDUMP} "-DEXPORTS=${arg_EXPORTS}"
              -P ${GRIMLIFT_BINARY_CHECKS}/CheckDll.cmake)
    return()
  endif()
  if(NOT arg_ALLOWED)
    set(arg_ALLOWED "libc|libm|libz|libX11|libXext")
  endif()
  set(sanitized OFF)
  if(GRIMLIFT_SANITIZE)
    set(sanitized ON)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DSO=${binary} -DNM=${CMAKE_NM} -DREADELF=${CMAKE_READELF} -DSANITIZED=${sanitized}
            "-DEXPORTS=${arg_EXPORTS}" "-DALLOWED=${arg_ALLOWED}" -P ${GRIMLIFT_BINARY_CHECKS}/CheckSharedObject.cmake)
endfunction()
set(GRIMLIFT_BINARY_CHECKS ${CMAKE_CURRENT_LIST_DIR})
