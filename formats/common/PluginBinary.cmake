set(GRIMLIFT_FORMAT_COMMON_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "What the plug-in formats share")
# grimlift_add_plugin_binary(<target>
#     OUTPUT_NAME <name>            the file's name without its suffix
#     [SUFFIX <suffix>]             default: the platform's (.so, .dll)
#     [OUTPUT_DIRECTORY <dir>]      default: <build>/plugins
#     EXPORTS <symbol>...           the only symbols the binary exports
#     [DESCRIPTION <text>]          Windows: the version resource's description
#     SOURCES <file>...
#     LIBRARIES <target>...
#     [INSTALL_DESTINATION <dir>]   where `cmake --install` puts it (Linux)
#     [WINDOWS_INSTALL_DESTINATION <dir>])  the same on Windows (default: the
#                                   prefix itself, as the release zip lays it out)
#
# The one recipe of a binary that a host loads, for every format. It exports
# only EXPORTS (a version script on Linux, a .def file on Windows, both
# written here) and carries its C++ runtime, so that it needs nothing
# beyond the system's own libraries and any host can load it: libc, libm
# (and what LIBRARIES bring: zlib, X11) on Linux; KERNEL32, msvcrt (and
# USER32, GDI32, SHELL32 for an editor) on Windows, where winpthreads and
# zlib are linked in too. Unless sanitizers are in (whose runtime the host
# program brings), no symbol is left for the host to provide. What the
# runtimes keep for good is given back at unload (RuntimeReserve.cpp).
function(grimlift_add_plugin_binary target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "OUTPUT_NAME;SUFFIX;OUTPUT_DIRECTORY;DESCRIPTION;INSTALL_DESTINATION;WINDOWS_INSTALL_DESTINATION"
    "EXPORTS;SOURCES;LIBRARIES")
  if(NOT arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/plugins)
  endif()
  add_library(${target} SHARED ${arg_SOURCES} ${GRIMLIFT_FORMAT_COMMON_DIR}/RuntimeReserve.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${arg_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
    RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(arg_SUFFIX)
    set_target_properties(${target} PROPERTIES SUFFIX ${arg_SUFFIX})
  endif()
  target_link_libraries(${target} PRIVATE grimlift_format_common ${arg_LIBRARIES})
  set(file_name ${arg_OUTPUT_NAME}${CMAKE_SHARED_LIBRARY_SUFFIX})
  if(arg_SUFFIX)
    set(file_name ${arg_OUTPUT_NAME}${arg_SUFFIX})
  endif()

  if(NOT WIN32)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    list(JOIN arg_EXPORTS ";\n    " globals)
    file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n")
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
    target_link_options(${target} PRIVATE
      -static-libstdc++ -static-libgcc
      -Wl,--version-script=${map}
      -Wl,--as-needed)
    if(NOT GRIMLIFT_SANITIZE)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    if(arg_INSTALL_DESTINATION)
      # A plug-in is loaded, never run: no execute bits.
      install(TARGETS ${target} LIBRARY DESTINATION ${arg_INSTALL_DESTINATION}
              PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    return()
  endif()

  # The export table comes from the .def file alone (undecorated names); the
  # C++ runtime, winpthreads and zlib are linked in statically.
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  list(JOIN arg_EXPORTS "\n    " exports)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${file_name}\nEXPORTS\n    ${exports}\n")
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${def})
  target_link_options(${target} PRIVATE -static -static-libstdc++ -static-libgcc ${def} -Wl,--no-undefined)
  target_link_libraries(${target} PRIVATE grimlift_static_init_guard)
  # winpthreads' thread records, linked from a copy of its object in which
  # the lock of those records is visible, so that the unload can free that
  # lock's state. The build fails (undefined mtx_pthr_locked) should a
  # later winpthreads name them otherwise.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread.a
                  OUTPUT_VARIABLE winpthread_archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(thread_member libwinpthread_la-thread.o)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}-winpthread)
  set(thread_object ${work}/winpthread-thread.o)
  add_custom_command(OUTPUT ${thread_object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${CMAKE_AR} x ${winpthread_archive} ${thread_member}
    COMMAND ${CMAKE_OBJCOPY} --globalize-symbol=mtx_pthr_locked ${thread_member} ${thread_object}
    COMMAND ${CMAKE_COMMAND} -E rm ${thread_member}
    DEPENDS ${winpthread_archive}
    WORKING_DIRECTORY ${work}
    COMMENT "Making winpthreads' lock of its thread records visible"
    VERBATIM)
  set_source_files_properties(${thread_object} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
  target_sources(${target} PRIVATE ${thread_object})
  # The version resource Windows' file properties and hosts' plug-in
  # managers show. Stripped as it is linked, and without a link time stamp
  # (a later strip would put one in), so that a build of the same sources
  # gives the same bytes.
  enable_language(RC)
  set(GRIMLIFT_FILE_DESCRIPTION ${arg_DESCRIPTION})
  set(GRIMLIFT_FILE_NAME ${file_name})
  configure_file(${GRIMLIFT_FORMAT_COMMON_DIR}/VersionResource.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  target_link_options(${target} PRIVATE -s -Wl,--no-insert-timestamp)
  if(NOT arg_WINDOWS_INSTALL_DESTINATION)
    set(arg_WINDOWS_INSTALL_DESTINATION .)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${arg_WINDOWS_INSTALL_DESTINATION}
          ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
endfunction()
