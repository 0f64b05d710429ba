# grimlift_loadable(TARGET MAP): a Linux library that a host loads. Only
# what the version script MAP names is exported; the C++ runtime is linked
# in, so that the library needs nothing beyond the system's own libraries
# and any host can load it; and (unless sanitizers are in, whose runtime
# the host program brings) no symbol is left for the host to provide.
function(grimlift_loadable target map)
  set_target_properties(${target} PROPERTIES PREFIX ""
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE
    -static-libstdc++ -static-libgcc
    -Wl,--version-script=${map}
    -Wl,--as-needed)
  if(NOT GRIMLIFT_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
