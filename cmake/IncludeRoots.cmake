# Include roots that hold only some folders of the tree, as links, so that a
# target reaches the headers of what it links and of nothing else: an include
# against the layering fails to build.
#   orv_include_root(NAME FOLDER... [LINK=FOLDER]...)
# makes ${CMAKE_BINARY_DIR}/include-roots/NAME with each FOLDER of the tree
# linked inside under its own path (or under LINK), and sets
# ORV_INCLUDE_ROOT_NAME to it in the caller's scope.
function(orv_include_root name)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^([^=]+)=(.+)$")
      set(link ${CMAKE_MATCH_1})
      set(folder ${CMAKE_MATCH_2})
    else()
      set(link ${entry})
      set(folder ${entry})
    endif()
    set(source ${CMAKE_SOURCE_DIR}/${folder})
    if(NOT IS_DIRECTORY ${source})
      message(FATAL_ERROR "orv_include_root(${name}): no folder ${source}")
    endif()
    get_filename_component(parent ${root}/${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${root}/${link})
    file(CREATE_LINK ${source} ${root}/${link} SYMBOLIC)
  endforeach()
  set(ORV_INCLUDE_ROOT_${name} ${root} PARENT_SCOPE)
endfunction()
