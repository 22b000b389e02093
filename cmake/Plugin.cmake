# Plug-in code: static pieces with hidden visibility, gathered into a loadable module
# whose exports are fixed by a version script.
function(dorv_plugin_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC dorv_plugin_includes)
  dorv_warnings(${name})
endfunction()

# A plug-in module named NAME.Plugin.so (NAME.Plugin.dll on Windows) in build/plugins.
if(DORV_WINDOWS)
  set(DORV_MODULE_SUFFIX ".dll")
else()
  set(DORV_MODULE_SUFFIX ".so")
endif()
function(dorv_plugin_module target output_name)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${output_name} SUFFIX ${DORV_MODULE_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${DORV_PLUGIN_DIR} RUNTIME_OUTPUT_DIRECTORY ${DORV_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  dorv_warnings(${target})
endfunction()
