# Layers the build enforces.
#
# Every folder of the product is a layer, and files include headers by their
# path in the tree ("data_access/Query.h"). There is no include folder common
# to all: a folder's headers are reachable only through an include folder of
# its own (links to them under build/layers/), which a target gets for its
# own folder and, as CMake passes public include folders on, from the targets
# it links. A file that includes a header of a folder its target does not
# link fails to build.
#
# The test layers.includes closes what the compiler cannot see: a header of
# a lower folder that includes a higher one compiles wherever only higher
# folders include it. The test reads every file of every layer and fails on
# an include of a folder that the layer's targets do not link.
#
# rastreio_layer(<target> [WITHOUT_UI]) makes <target> a target of the layer
# of its source folder. WITHOUT_UI: the configuration fails when anything
# the target links, however indirectly, links Qt Gui or Qt Widgets.

set(RASTREIO_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

function(rastreio_layer target)
  cmake_parse_arguments(ARG "WITHOUT_UI" "" "" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" key ${folder})
  set(root ${RASTREIO_LAYERS_DIR}/${key})
  set(exposed ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(MAKE_DIRECTORY ${exposed})
  foreach(header ${headers})
    if(NOT IS_SYMLINK ${exposed}/${header})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${exposed}/${header} SYMBOLIC)
    endif()
  endforeach()
  # A header that was moved or removed leaves no link behind.
  file(GLOB linked RELATIVE ${exposed} ${exposed}/*.h)
  foreach(header ${linked})
    if(NOT header IN_LIST headers)
      file(REMOVE ${exposed}/${header})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  set_target_properties(${target} PROPERTIES RASTREIO_LAYER ${folder} RASTREIO_WITHOUT_UI ${ARG_WITHOUT_UI})
  set_property(GLOBAL APPEND PROPERTY RASTREIO_LAYER_TARGETS ${target})
endfunction()

# The targets named by a link list, without generator expressions: link-only
# entries (a static library's private dependencies) are left out unless
# with_link_only is set.
function(_rastreio_linked_targets out libs with_link_only)
  set(found "")
  foreach(lib ${libs})
    if(lib MATCHES "^\\$<LINK_ONLY:(.+)>$")
      if(NOT with_link_only)
        continue()
      endif()
      set(lib ${CMAKE_MATCH_1})
    elseif(lib MATCHES "^\\$<LINK_LIBRARY:[^,]+,(.+)>$")
      set(lib ${CMAKE_MATCH_1})
    endif()
    if(TARGET ${lib})
      list(APPEND found ${lib})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every target reachable from target through its interface link libraries
# (the ones whose include folders a linking target gets); with_link_only:
# through everything it links.
function(_rastreio_interface_closure out target with_link_only)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
    if(libs)
      _rastreio_linked_targets(next "${libs}" ${with_link_only})
      list(APPEND todo ${next})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Called once every target is defined: writes the folders each layer may
# include, for the test layers.includes, and checks the layers WITHOUT_UI.
function(rastreio_layers_done)
  get_property(targets GLOBAL PROPERTY RASTREIO_LAYER_TARGETS)
  set(folders "")
  foreach(target ${targets})
    get_target_property(folder ${target} RASTREIO_LAYER)
    list(APPEND folders ${folder})
    set(uses "")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      _rastreio_linked_targets(linked "${direct}" FALSE)
      foreach(lib ${linked})
        _rastreio_interface_closure(reach ${lib} FALSE)
        foreach(r ${reach})
          get_target_property(layer ${r} RASTREIO_LAYER)
          if(layer)
            list(APPEND uses ${layer})
          endif()
        endforeach()
      endforeach()
    endif()
    string(REPLACE "/" "_" key ${folder})
    list(APPEND "uses_${key}" ${uses})

    get_target_property(without_ui ${target} RASTREIO_WITHOUT_UI)
    if(without_ui)
      _rastreio_interface_closure(everything ${target} TRUE)
      foreach(ui Qt6::Gui Qt6::Widgets)
        if(ui IN_LIST everything)
          message(FATAL_ERROR "${target} (${folder}/) links ${ui}, which its layer must not use")
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(text "# Written by cmake/Layers.cmake: the folders each layer may include.\n")
  string(APPEND text "set(RASTREIO_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\n")
  string(APPEND text "set(RASTREIO_LAYERS \"${folders}\")\n")
  foreach(folder ${folders})
    string(REPLACE "/" "_" key ${folder})
    set(uses ${uses_${key}})
    list(REMOVE_DUPLICATES uses)
    list(REMOVE_ITEM uses ${folder})
    list(SORT uses)
    string(APPEND text "set(\"RASTREIO_USES_${folder}\" \"${uses}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT ${RASTREIO_LAYERS_DIR}/layers.cmake CONTENT "${text}")
endfunction()
