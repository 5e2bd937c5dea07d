# Where the game's data lives, in the build tree and once installed.
#
# The build tree holds real copies of assets/ and the synthesised sounds/ beside the program, so a
# build still runs, installs and packages after the sources are gone: every install rule takes its
# files from the build tree. An installed game keeps the program in games/ and its
# data in share/games/hoshifuru/; the program looks beside itself first, then at the data folder
# relative to itself (an unpacked package runs where it lies), then at the absolute install path.
include(GNUInstallDirs)
set(HOSHI_INSTALL_BINDIR "games" CACHE STRING "Where the program is installed, relative to the prefix")
set(HOSHI_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/hoshifuru" CACHE STRING
    "Where the game's data is installed, relative to the prefix")

cmake_path(ABSOLUTE_PATH HOSHI_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE _bin_abs)
cmake_path(ABSOLUTE_PATH HOSHI_INSTALL_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE HOSHI_DATA_DIR_ABS)
file(RELATIVE_PATH _data_from_bin "${_bin_abs}" "${HOSHI_DATA_DIR_ABS}")
target_compile_definitions(hoshi_sdl PRIVATE
  HOSHI_DATA_DIR="${HOSHI_DATA_DIR_ABS}" HOSHI_DATA_DIR_FROM_PROGRAM="${_data_from_bin}")

# Assets copied file by file; the sound recipes are only an input of the build.
file(GLOB_RECURSE HOSHI_ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER HOSHI_ASSET_FILES EXCLUDE REGEX "^sounds/")
# Older build trees had assets/ as a link into the sources: drop the link, never what it points to.
if(IS_SYMLINK ${CMAKE_BINARY_DIR}/assets)
  file(REMOVE ${CMAKE_BINARY_DIR}/assets)
endif()
set(_asset_copies "")
foreach(_f IN LISTS HOSHI_ASSET_FILES)
  if(_f STREQUAL "settings.json")
    continue()
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/assets/${_f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/${_f} ${CMAKE_BINARY_DIR}/assets/${_f}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${_f}
    VERBATIM)
  list(APPEND _asset_copies ${CMAKE_BINARY_DIR}/assets/${_f})
endforeach()
# The settings as written (no link configured; the privacy policy the page shipped with the game),
# with the links the release names (cmake/release.cmake) in place of theirs.
file(READ ${CMAKE_SOURCE_DIR}/assets/settings.json _settings)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/settings.json)
foreach(_key IN ITEMS URL_REVIEW URL_OTHER_APP URL_MAKER_PAGE URL_PRIVACY SHARE_LINK)
  set(_value "${HOSHI_${_key}}")
  if(NOT _value)
    continue()
  endif()
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(JSON _settings SET "${_settings}" ${_key} "\"${_value}\"")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/settings.json.new "${_settings}\n")
configure_file(${CMAKE_BINARY_DIR}/settings.json.new ${CMAKE_BINARY_DIR}/assets/settings.json COPYONLY)
add_custom_target(game_assets ALL DEPENDS ${_asset_copies})
add_dependencies(hoshifuru game_assets)
if(TARGET sounds)
  add_dependencies(hoshifuru sounds)
endif()

install(TARGETS hoshifuru RUNTIME DESTINATION ${HOSHI_INSTALL_BINDIR})
foreach(_f IN LISTS HOSHI_ASSET_FILES)
  cmake_path(GET _f PARENT_PATH _dir)
  install(FILES ${CMAKE_BINARY_DIR}/assets/${_f} DESTINATION ${HOSHI_INSTALL_DATADIR}/assets/${_dir})
endforeach()
if(SOUND_FILES)
  install(FILES ${SOUND_FILES} DESTINATION ${HOSHI_INSTALL_DATADIR}/sounds)
endif()
