# Packs the build's assets: build/zumb.rina (the separate archive) and
# build/zumbrina (the game's executable with the archive appended).
#
# Included at the end of the top-level CMakeLists.txt, after every asset
# generator has appended its files to the global property VORL_ASSET_FILES
# and its target to VORL_ASSET_TARGETS. Entry names are the files' paths
# relative to the build folder ("data/bee_01.png").
#
# The host executable is the target named by the global property
# VORL_GAME_TARGET when the game sets it, otherwise the example program
# "primitives", otherwise vorl_datafile_list.

get_property(vorl_asset_files GLOBAL PROPERTY VORL_ASSET_FILES)
get_property(vorl_asset_targets GLOBAL PROPERTY VORL_ASSET_TARGETS)
get_property(vorl_game_target GLOBAL PROPERTY VORL_GAME_TARGET)
if(NOT vorl_game_target)
  if(TARGET primitives)
    set(vorl_game_target primitives)
  else()
    set(vorl_game_target vorl_datafile_list)
  endif()
endif()

set(vorl_asset_paths "")
foreach(file ${vorl_asset_files})
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
  list(APPEND vorl_asset_paths "${file}")
endforeach()
list(REMOVE_DUPLICATES vorl_asset_paths)
list(SORT vorl_asset_paths)

# The list is rewritten only when it changes, so an unchanged build does not repack.
set(vorl_asset_list ${CMAKE_BINARY_DIR}/zumbrina-assets.txt)
list(JOIN vorl_asset_paths "\n" vorl_asset_lines)
file(GENERATE OUTPUT ${vorl_asset_list} CONTENT "${vorl_asset_lines}\n")

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/zumb.rina
  COMMAND vorl_pack --root ${CMAKE_BINARY_DIR} --list ${vorl_asset_list}
          --output ${CMAKE_BINARY_DIR}/zumb.rina
  DEPENDS vorl_pack ${vorl_asset_list} ${vorl_asset_paths}
  COMMENT "Packing zumb.rina"
  VERBATIM)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/zumbrina
  COMMAND vorl_pack --root ${CMAKE_BINARY_DIR} --list ${vorl_asset_list}
          --host $<TARGET_FILE:${vorl_game_target}> --magic zumbrina
          --output ${CMAKE_BINARY_DIR}/zumbrina
  DEPENDS vorl_pack ${vorl_game_target} ${vorl_asset_list} ${vorl_asset_paths}
  COMMENT "Appending the archive to zumbrina (${vorl_game_target})"
  VERBATIM)

add_custom_target(zumbrina_archive ALL
  DEPENDS ${CMAKE_BINARY_DIR}/zumb.rina ${CMAKE_BINARY_DIR}/zumbrina)
if(vorl_asset_targets)
  add_dependencies(zumbrina_archive ${vorl_asset_targets})
endif()
