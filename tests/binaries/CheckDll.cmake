# Checks that a Windows plug-in exports only its entry names (by default
# the VST pair), undecorated, and needs no DLL beyond Windows' own (the C++
# runtime, winpthreads and zlib are linked in).
#   cmake -DDLL=<path> -DOBJDUMP=<x86_64-w64-mingw32-objdump> [-DEXPORTS=<sorted;list>] -P CheckDll.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED EXPORTS)
  set(EXPORTS "VSTPluginMain;main")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

# The export table: "[   0] VSTPluginMain" lines after the name pointer table heading.
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" at)
if(at LESS 0)
  message(FATAL_ERROR "${DLL} has no export table")
endif()
string(SUBSTRING "${headers}" ${at} -1 table)
string(REGEX MATCH "Table\n(\t\\[ *[0-9]+\\] [^\n]+\n)+" table "${table}")
# (No brackets may reach a list: they would keep it from splitting.)
string(REGEX REPLACE "^Table\n" "" table "${table}")
string(REGEX REPLACE "\t\\[ *[0-9]+\\] ([^\n]+)\n" "\\1;" exports "${table}")
list(REMOVE_ITEM exports "")
list(SORT exports)
if(NOT exports STREQUAL "${EXPORTS}")
  message(FATAL_ERROR "exported: ${exports} (expected ${EXPORTS} only)")
endif()

# Imports: Windows' own DLLs only.
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "^DLL Name: " "")
set(system_dlls KERNEL32.dll msvcrt.dll USER32.dll GDI32.dll SHELL32.dll ADVAPI32.dll
                ole32.dll OLEAUT32.dll COMCTL32.dll COMDLG32.dll UxTheme.dll IMM32.dll
                WINMM.dll SHLWAPI.dll dwmapi.dll VERSION.dll)
string(TOLOWER "${system_dlls}" system_dlls)
foreach(dll ${imports})
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${DLL} needs ${dll}")
  endif()
endforeach()
message(STATUS "exports: ${exports}; needs: ${imports}")
