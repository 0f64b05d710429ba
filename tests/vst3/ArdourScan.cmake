# Debian's Ardour 7 scans the bundle as it scans any VST 3 plug-in: its
# scanner must find the effect class with Grimlift's id, name, maker,
# category and stereo buses. The scanner exits with 0 even when it turns a
# bundle down, so its report is what counts. Skipped (with a message) where
# Ardour is not installed.
#   cmake -DBUNDLE=<Grimlift.vst3> -DWORK=<scratch folder> -DVERSION=<x.y.z> -P ArdourScan.cmake
find_program(scanner ardour-vst3-scanner PATHS /usr/lib/ardour7 /usr/lib/ardour8 /usr/lib/ardour)
if(NOT scanner)
  message("skipped: no ardour-vst3-scanner (apt-get install ardour)")
  return()
endif()
get_filename_component(libraries ${scanner} DIRECTORY)
# A home of its own: the scanner writes its cache there.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK} XDG_CACHE_HOME=${WORK}/cache LD_LIBRARY_PATH=${libraries}
          ${scanner} --force --verbose ${BUNDLE}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc TIMEOUT 60)
set(expected
  "Found Plugin: Grimlift"
  "uid=\"74C55BB5D9ACB8E3A9FDA0D618E663DA\" name=\"Grimlift\" vendor=\"Velmo\" category=\"Fx|Distortion\" version=\"${VERSION}\""
  "n_inputs=\"2\" n_outputs=\"2\"")
foreach(line ${expected})
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the scanner's report lacks ${line} (exit ${rc}):\n${out}")
  endif()
endforeach()
message(STATUS "Ardour's scanner found Grimlift:\n${out}")
