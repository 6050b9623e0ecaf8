# Checks of the game's generated samples and music (tools/sounds): the files
# in the build tree, the XM writer's layout, refusal of faulty scores, the
# same bytes from every run, and the song's loop as an independent player
# (openmpt123) plays it. Allegro's and DUMB's own reading of them is
# tests/sounds_test.cpp.
set(VORL_SOUNDS_CHECK ${VORL_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/sounds_check.py)
set(VORL_SOUNDS_TOOL ${CMAKE_SOURCE_DIR}/tools/sounds)

add_test(NAME sounds_wav_files
  COMMAND ${VORL_SOUNDS_CHECK} wav ${CMAKE_BINARY_DIR}/data)
add_test(NAME sounds_xm_layout
  COMMAND ${VORL_SOUNDS_CHECK} layout ${VORL_PYTHON} ${VORL_SOUNDS_TOOL}
          ${CMAKE_CURRENT_SOURCE_DIR}/sounds)
add_test(NAME sounds_score_errors
  COMMAND ${VORL_SOUNDS_CHECK} errors ${VORL_PYTHON} ${VORL_SOUNDS_TOOL}
          ${CMAKE_CURRENT_SOURCE_DIR}/sounds)
add_test(NAME sounds_same_bytes
  COMMAND ${VORL_SOUNDS_CHECK} same ${VORL_PYTHON} ${VORL_SOUNDS_TOOL}
          ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/data)
add_test(NAME sounds_music_loop
  COMMAND ${VORL_SOUNDS_CHECK} loop ${VORL_PYTHON} ${VORL_SOUNDS_TOOL}
          ${CMAKE_SOURCE_DIR}/data/music/beesong.txt ${CMAKE_BINARY_DIR}/data/beesong.xm)
set_tests_properties(sounds_wav_files sounds_xm_layout sounds_score_errors sounds_same_bytes
  sounds_music_loop
  PROPERTIES TIMEOUT 300)

if(TARGET sounds_test)
  target_compile_definitions(sounds_test PRIVATE VORL_PYTHON="${VORL_PYTHON}")
  add_dependencies(sounds_test sounds)
endif()
