find_package(SDL2 CONFIG REQUIRED)
target_link_libraries(engine PUBLIC SDL2::SDL2)
# The synthesizer's inner loops run for every sample of every note of every recipe: optimised even
# in debug builds, or rendering the game's music takes minutes under the sanitizers.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/SynthVoice.cpp ${CMAKE_CURRENT_LIST_DIR}/Reverb.cpp ${CMAKE_CURRENT_LIST_DIR}/ClipSynthesizer.cpp
  TARGET_DIRECTORY engine PROPERTIES COMPILE_OPTIONS -O2 SKIP_PRECOMPILE_HEADERS ON)
