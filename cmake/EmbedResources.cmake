# Compiling resources/vantrel.rc and placing the container into an ELF
# section "vwm_resources" of an executable, between the symbols
# vwm_resources_begin and vwm_resources_end, where embedded_resources()
# finds it. The executable exports them, so the platform library finds the
# program's own resources too.
#
#   vwm_embed_resources(<target>)
#
# The container is compiled once (re-run when the script, the header or the
# icon picture changes) and assembled into one object that every embedding
# target links.
include_guard(GLOBAL)

# Cache entries so that every directory (tests too) sees the paths.
set(VWM_RESOURCE_SOURCES
  ${PROJECT_SOURCE_DIR}/resources/vantrel.rc
  ${PROJECT_SOURCE_DIR}/resources/vantrel.h
  ${PROJECT_SOURCE_DIR}/resources/vantrel.icon
  CACHE INTERNAL "resource script, header and icon picture")
set(VWM_RESOURCE_CONTAINER ${PROJECT_BINARY_DIR}/resources/vantrel.res CACHE INTERNAL "compiled resources")
set(VWM_RESOURCE_ASM ${PROJECT_BINARY_DIR}/resources/vwm_resources.S CACHE INTERNAL "embedding object source")

function(vwm_define_resource_targets)
  add_custom_command(
    OUTPUT ${VWM_RESOURCE_CONTAINER}
    COMMAND vrc -I ${PROJECT_SOURCE_DIR}/resources ${PROJECT_SOURCE_DIR}/resources/vantrel.rc
            -o ${VWM_RESOURCE_CONTAINER}
    DEPENDS vrc ${VWM_RESOURCE_SOURCES}
    COMMENT "Compiling resources/vantrel.rc"
    VERBATIM)
  add_custom_target(vwm_resource_container DEPENDS ${VWM_RESOURCE_CONTAINER})

  # "R" keeps the section even when unreferenced sections are collected.
  file(CONFIGURE OUTPUT ${VWM_RESOURCE_ASM} CONTENT [[
    .section vwm_resources,"aR",@progbits
    .balign 16
    .globl vwm_resources_begin
    .type vwm_resources_begin, @object
vwm_resources_begin:
    .incbin "@VWM_RESOURCE_CONTAINER@"
    .globl vwm_resources_end
    .type vwm_resources_end, @object
vwm_resources_end:
    .section .note.GNU-stack,"",@progbits
]] @ONLY)
  set_source_files_properties(${VWM_RESOURCE_ASM} PROPERTIES
    LANGUAGE ASM
    OBJECT_DEPENDS ${VWM_RESOURCE_CONTAINER})
  add_library(vwm_embedded_resources OBJECT ${VWM_RESOURCE_ASM})
  add_dependencies(vwm_embedded_resources vwm_resource_container)
endfunction()

function(vwm_embed_resources target)
  if(NOT TARGET vwm_embedded_resources)
    message(FATAL_ERROR "vwm_embed_resources(${target}): resources/ has not been added yet")
  endif()
  target_link_libraries(${target} PRIVATE vwm_embedded_resources)
endfunction()
