# What a cross build needs beyond the toolchain file: the programs that run
# during the build (the font baker, the writer of the VST 3 bundle's module
# description) come from a native build of this project, and Windows test
# programs run under Wine.
#
# GRIMLIFT_NATIVE_BUILD names that native build folder. By default the
# cross build configures its own inside its build folder; pointing it at an
# existing native build (such as build/release) saves building twice.
set(GRIMLIFT_NATIVE_BUILD ${CMAKE_BINARY_DIR}/native CACHE PATH
    "Native build of this project whose tools run during the cross build")

include(ExternalProject)
set(native_fontbake ${GRIMLIFT_NATIVE_BUILD}/tools/fontbake/fontbake)
set(native_vst3_moduleinfo ${GRIMLIFT_NATIVE_BUILD}/formats/vst3/grimlift-vst3-moduleinfo)
ExternalProject_Add(native_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${GRIMLIFT_NATIVE_BUILD}
  # Stamps kept with the native build: another folder, or one made anew, is
  # configured again.
  STAMP_DIR ${GRIMLIFT_NATIVE_BUILD}/CMakeFiles/cross-build-stamps
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target fontbake grimlift-vst3-moduleinfo
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${native_fontbake} ${native_vst3_moduleinfo}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

# The font baker and the module description's writer as the build rules
# name them (editor/art, formats/vst3).
add_executable(fontbake IMPORTED GLOBAL)
set_target_properties(fontbake PROPERTIES IMPORTED_LOCATION ${native_fontbake})
add_executable(grimlift-vst3-moduleinfo IMPORTED GLOBAL)
set_target_properties(grimlift-vst3-moduleinfo PROPERTIES IMPORTED_LOCATION ${native_vst3_moduleinfo})

# What the tests compare the cross-built plug-in with: the native plug-in and
# the native test programs that drive it. Part of a full build, not of the
# plug-in alone.
set(native_test_targets Grimlift grimlift_clap grimlift_vst3 parity_host editor_png)
add_custom_target(native_test_programs ALL
  COMMAND ${CMAKE_COMMAND} --build ${GRIMLIFT_NATIVE_BUILD} --target ${native_test_targets}
  DEPENDS native_build
  COMMENT "Building the native plug-in and test programs"
  USES_TERMINAL
  VERBATIM)

if(WIN32)
  # Windows programs link their C++ runtime statically, as the plug-in does:
  # they then run anywhere without DLLs beside them.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-static>)

  # Test programs run under Wine in a prefix inside the build folder.
  set(GRIMLIFT_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix of the tests")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${GRIMLIFT_WINEPREFIX})
  # Making the prefix takes about ten seconds; a full build makes it when
  # Wine is there, so that the first test does not wait for it.
  find_program(GRIMLIFT_WINE wine)
  if(GRIMLIFT_WINE)
    add_custom_command(OUTPUT ${GRIMLIFT_WINEPREFIX}/system.reg
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit
      COMMENT "Making the Wine prefix of the tests"
      VERBATIM)
    add_custom_target(wine_prefix ALL DEPENDS ${GRIMLIFT_WINEPREFIX}/system.reg)
  endif()
endif()
