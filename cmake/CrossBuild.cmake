# What a cross build needs beyond the toolchain file: the programs that run
# during the build (the font baker) come from a native build of this
# project, and Windows test programs run under Wine.
#
# GRIMLIFT_NATIVE_BUILD names that native build folder. By default the
# cross build configures its own inside its build folder; pointing it at an
# existing native build (such as build/release) saves building twice.
set(GRIMLIFT_NATIVE_BUILD ${CMAKE_BINARY_DIR}/native CACHE PATH
    "Native build of this project whose tools run during the cross build")
set(GRIMLIFT_NATIVE_TARGETS fontbake CACHE STRING
    "Targets built in the native build folder (the font baker at least)")

include(ExternalProject)
set(native_fontbake ${GRIMLIFT_NATIVE_BUILD}/tools/fontbake/fontbake)
ExternalProject_Add(native_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${GRIMLIFT_NATIVE_BUILD}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${GRIMLIFT_NATIVE_TARGETS}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${native_fontbake}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

# The font baker as the build rules name it (editor/art).
add_executable(fontbake IMPORTED GLOBAL)
set_target_properties(fontbake PROPERTIES IMPORTED_LOCATION ${native_fontbake})

if(WIN32)
  # Test programs run under Wine in a prefix inside the build folder.
  set(GRIMLIFT_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix of the tests")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${GRIMLIFT_WINEPREFIX})
endif()
