# The include rules of the tree, checked on the sources (cmake -DSOURCE_ROOT=<dir> -P <this>):
#
# 1. The game (Classes/) never includes the hosts (host/) nor the engine's private headers
#    (engine/src/): the phone library carries only the game, and the game knows the engine
#    through its public headers.
# 2. The engine's floors, bottom to top; a file includes its own folder and lower floors only,
#    never a higher floor nor a sibling on its own floor:
#
#      0 base       value types, the log
#      1 core       references, nodes, scenes, the director, scheduler, actions, dispatchers,
#                   the renderer interface nodes draw through
#      2 data       files, plists, stored settings
#      3 audio      sound
#      3 render     back ends, textures, sprites, labels, draw and clipping nodes, progress
#                   timers, and the actions that drive them
#      4 particles  particle systems
#      4 tilemap    tile maps
#      5 widgets    menus, scroll and table views, edit box, slider
#
#    A public header (engine/include/kite/X.h) stands on the floor of the source X.cpp under
#    engine/src; the few headers without a source of their name are placed in the table below.
#    A new header that is neither fails the check until it is placed.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "usage: cmake -DSOURCE_ROOT=<tree> -P CheckLayers.cmake")
endif()
get_filename_component(root "${SOURCE_ROOT}" ABSOLUTE)

set(floor_base 0)
set(floor_core 1)
set(floor_data 2)
set(floor_audio 3)
set(floor_render 3)
set(floor_particles 4)
set(floor_tilemap 4)
set(floor_widgets 5)
# Public headers without a source of their name: header, folder.
set(placed_headers
  KeypadDelegate core
  Renderer core
  Selectors core
  TouchDelegate core
  Label render)
# Umbrella headers include every floor on purpose.
set(umbrella_headers kite Actions)

set(violations 0)
macro(violation text)
  message("layer violation: ${text}")
  math(EXPR violations "${violations} + 1")
endmacro()

# The quoted includes of a file, one list entry each.
function(quoted_includes file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(result "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    list(APPEND result "${inc}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Where an include lands: beside the file, then each search folder in order; empty if nowhere.
function(resolve file inc out)
  get_filename_component(dir "${file}" DIRECTORY)
  set(result "")
  foreach(base IN ITEMS "${dir}" ${ARGN})
    if(EXISTS "${base}/${inc}" AND NOT IS_DIRECTORY "${base}/${inc}")
      get_filename_component(result "${base}/${inc}" REALPATH)
      break()
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Rule 1. The repository root is searched last, as if a build had put it on the include path.
file(GLOB_RECURSE game_files "${root}/Classes/*.h" "${root}/Classes/*.cpp")
foreach(file IN LISTS game_files)
  file(RELATIVE_PATH rel "${root}" "${file}")
  quoted_includes("${file}" includes)
  foreach(inc IN LISTS includes)
    resolve("${file}" "${inc}" target "${root}/Classes" "${root}/engine/include" "${root}")
    if(target MATCHES "^${root}/host/")
      violation("${rel} includes the host's \"${inc}\"")
    elseif(target MATCHES "^${root}/engine/src/")
      violation("${rel} includes the engine's private \"${inc}\"")
    endif()
  endforeach()
endforeach()

# Rule 2.
function(floor_of file out_folder)
  set(folder "")
  if(file MATCHES "^${root}/engine/src/([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
  elseif(file MATCHES "^${root}/engine/include/kite/([^/]+)\\.h$")
    set(name "${CMAKE_MATCH_1}")
    list(FIND umbrella_headers "${name}" umbrella)
    if(umbrella GREATER -1)
      set(folder "umbrella")
    else()
      file(GLOB_RECURSE sources "${root}/engine/src/*/${name}.cpp")
      list(LENGTH sources count)
      if(count EQUAL 1 AND sources MATCHES "^${root}/engine/src/([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
      else()
        list(FIND placed_headers "${name}" at)
        if(at GREATER -1)
          math(EXPR at "${at} + 1")
          list(GET placed_headers ${at} folder)
        endif()
      endif()
    endif()
  endif()
  set(${out_folder} "${folder}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE engine_files "${root}/engine/src/*.h" "${root}/engine/src/*.cpp"
     "${root}/engine/include/kite/*.h")
foreach(file IN LISTS engine_files)
  file(RELATIVE_PATH rel "${root}" "${file}")
  floor_of("${file}" folder)
  if(folder STREQUAL "umbrella")
    continue()
  endif()
  if(NOT DEFINED floor_${folder})
    violation("${rel} stands on no floor (place it in CheckLayers.cmake)")
    continue()
  endif()
  quoted_includes("${file}" includes)
  foreach(inc IN LISTS includes)
    resolve("${file}" "${inc}" target "${root}/engine/src" "${root}/engine/include")
    if(NOT target)
      continue()
    endif()
    floor_of("${target}" to)
    if(to STREQUAL folder OR NOT DEFINED floor_${to})
      continue()
    endif()
    if(to STREQUAL "umbrella")
      violation("${rel} (${folder}) includes the umbrella \"${inc}\"")
    elseif(floor_${to} GREATER_EQUAL floor_${folder})
      violation("${rel} (${folder}) includes \"${inc}\" (${to}) from a floor not below it")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} layer violation(s)")
endif()
message("layers: no violation")
