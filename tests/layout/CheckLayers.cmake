# cmake -DSOURCE=<tree> -P CheckLayers.cmake
#
# Checks every project include of the sources against the layering:
# dsp < core < toolkit < editor < formats < tools, tests. A file includes
# only its own layer and the layers below it; a format folder includes only
# itself and formats/common (no format reaches into another); formats/common
# includes no format. Fails naming each include that breaks a rule.
set(layers dsp core toolkit editor formats)
set(failures "")

function(layer_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  list(FIND layers "${top}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

foreach(layer ${layers})
  file(GLOB_RECURSE files RELATIVE ${SOURCE}
       ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp ${SOURCE}/${layer}/*.in)
  foreach(file ${files})
    layer_of("${file}" own)
    string(REGEX MATCH "^formats/[^/]+" own_format "${file}")
    file(STRINGS ${SOURCE}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
      if(NOT EXISTS ${SOURCE}/${target})
        continue()  # a file of its own folder, or one the build writes
      endif()
      layer_of("${target}" rank)
      if(rank EQUAL -1 OR rank GREATER own)
        list(APPEND failures "${file} includes ${target} (a higher layer)")
        continue()
      endif()
      string(REGEX MATCH "^formats/[^/]+" target_format "${target}")
      if(own_format AND target_format AND NOT target_format STREQUAL own_format
         AND NOT target_format STREQUAL "formats/common")
        list(APPEND failures "${file} includes ${target} (another format's folder)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes against the layering:\n  ${text}")
endif()
message(STATUS "Every include keeps to the layering")
