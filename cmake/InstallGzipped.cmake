# grimlift_install_gzipped(<file> <destination>)
#
# Installs <file> as <destination>/<name>.gz, compressed at build time with
# `gzip -9n`: no file name and no time stamp in the header, so the bytes
# depend on the content alone (manual pages, the change history).
function(grimlift_install_gzipped input destination)
  get_filename_component(input ${input} ABSOLUTE)
  get_filename_component(name ${input} NAME)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gzipped
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${input} ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()
