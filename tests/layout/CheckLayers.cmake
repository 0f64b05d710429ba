# cmake -DSOURCE=<tree> -P CheckLayers.cmake
#
# Checks every project include of the sources against the layering:
# dsp < core < toolkit < editor < formats < tools, tests. A file includes
# only its own layer and the layers below it; a format folder includes only
# itself and formats/common (no format reaches into another); formats/common
# includes no format. In dsp/, core/, toolkit/ and editor/ no code (comments
# aside) names a plug-in format; the product's identity (core/Identity.h.in),
# which holds each format's ids, is the one exception. Fails naming each
# include or name that breaks a rule.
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
    if(own LESS 4 AND NOT file STREQUAL "core/Identity.h.in")
      file(STRINGS ${SOURCE}/${file} lines)
      set(number 0)
      foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "//.*$" "" code "${line}")
        if(code MATCHES "(^|[^A-Za-z0-9_])[TIFk]?(vst|Vst|VST|lv2|Lv2|LV2|clap|Clap|CLAP)")
          list(APPEND failures "${file}:${number} names a plug-in format: ${line}")
        endif()
      endforeach()
    endif()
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
