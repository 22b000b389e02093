# Script files compiled into a library: dorv_embed_js(target NAMESPACE ns FILES js/Name.js ...)
# turns each file, at build time, into the header <folder>/js/Name.js.h of the build tree's
# generated/ folder, which declares `inline constexpr char kName[]` (the file's bytes and a
# closing NUL) in namespace ns, and lets the target include it:
#
#   #include "platform/script/js/ValueFormatScript.js.h"   // kValueFormatScript
#
# The files stay JavaScript that tools can read; the target's property DORV_EMBEDDED_JS lists
# them for the syntax check of the test command (tests/script).
function(dorv_embed_js target)
  cmake_parse_arguments(E "" "NAMESPACE" "FILES" ${ARGN})
  if(E_UNPARSED_ARGUMENTS OR NOT E_NAMESPACE OR NOT E_FILES)
    message(FATAL_ERROR "dorv_embed_js(${target} NAMESPACE ns FILES ...): ${E_UNPARSED_ARGUMENTS}")
  endif()
  set(root ${PROJECT_BINARY_DIR}/generated)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(headers)
  foreach(file ${E_FILES})
    get_filename_component(stem ${file} NAME_WE)
    set(header ${root}/${folder}/${file}.h)
    add_custom_command(
      OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${file} -DOUTPUT=${header}
              -DNAME=k${stem} -DNAMESPACE=${E_NAMESPACE} -DLABEL=${folder}/${file}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedTextFile.cmake
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedTextFile.cmake
      COMMENT "Embedding ${folder}/${file}"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  target_sources(${target} PRIVATE ${headers})
  target_include_directories(${target} PRIVATE ${root})
  # For the syntax check of the test command.
  list(TRANSFORM E_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(TARGET ${target} APPEND PROPERTY DORV_EMBEDDED_JS ${E_FILES})
endfunction()
