# Every sound of the game is synthesised at build time from assets/sounds/recipes.json by our own
# generator, into ${CMAKE_BINARY_DIR}/sounds/<name>.wav.
add_executable(sound_synth src/tools/sound_synth_main.cpp src/tools/sound_synth.cpp)
target_include_directories(sound_synth PRIVATE src)

set(SOUND_RECIPES ${CMAKE_SOURCE_DIR}/assets/sounds/recipes.json)
set(SOUND_DIR ${CMAKE_BINARY_DIR}/sounds)

# The clip names are the keys of "clips"; reconfigure when the file changes so the list stays right.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SOUND_RECIPES})
file(READ ${SOUND_RECIPES} _sound_recipes)
string(JSON _sound_clips GET "${_sound_recipes}" clips)
string(JSON _sound_count LENGTH "${_sound_clips}")
set(SOUND_FILES "")
if(_sound_count GREATER 0)
  math(EXPR _sound_last "${_sound_count} - 1")
  foreach(_i RANGE ${_sound_last})
    string(JSON _sound_name MEMBER "${_sound_clips}" ${_i})
    list(APPEND SOUND_FILES ${SOUND_DIR}/${_sound_name}.wav)
  endforeach()
endif()

add_custom_command(
  OUTPUT ${SOUND_FILES}
  COMMAND sound_synth ${SOUND_RECIPES} ${SOUND_DIR}
  DEPENDS sound_synth ${SOUND_RECIPES}
  COMMENT "Synthesising ${_sound_count} sound clips"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${SOUND_FILES})
