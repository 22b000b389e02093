# The Windows module's export and import tables, read with objdump -p:
#   cmake -DOBJDUMP=... -DMODULE=DorvDemoScriptCommands.Plugin.dll -DOWN_DLLS="a.dll;b.dll" -P DllExports.cmake
# Exactly the four entry points are exported; the imports are system DLLs and our own DLLs only
# (the compiler's runtime is linked in).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump cannot read ${MODULE}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" names "${table}")
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" exports "${names}")
list(TRANSFORM exports REPLACE "^\n\t\\[ *[0-9]+\\] " "")
list(SORT exports)
set(expected GELMONDA_PRISKATE_RVK2_INTERNAL_DemoScriptCommandsPlugin GetScriptPluginName
             RegisterPlugin _Z37CreateAndInitDemoScriptStrongCommandsv)
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "exports: ${exports}\nexpected: ${expected}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${table}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
set(system KERNEL32.dll GDI32.dll USER32.dll msvcrt.dll ADVAPI32.dll)
foreach(dll IN LISTS imports)
  if(NOT dll IN_LIST system AND NOT dll IN_LIST OWN_DLLS)
    message(FATAL_ERROR "imports ${dll}, neither a system DLL nor one of ours (${OWN_DLLS})")
  endif()
endforeach()
message(STATUS "exports: ${exports}; imports: ${imports}")
