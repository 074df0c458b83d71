# The demo data set, generated from data-src/ by datagen next to the game binary:
#   <build>/data/    the folder layout the game mounts by default
#   <build>/packed/  the packed layout (data.bin, data2.bin, data_ps4/)
# Generating them under the sanitizers takes several times as long as optimised, so
# scripts/build.sh builds datagen in the release tree first and hands it to the other
# flavours as GAME_DATAGEN; without it the tree's own datagen makes them.
file(GLOB_RECURSE demo_data_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data-src/*)
set(demo_data_stamp ${PROJECT_BINARY_DIR}/demo_data.stamp)
if(GAME_DATAGEN)
  set(demo_datagen ${GAME_DATAGEN})
else()
  set(demo_datagen $<TARGET_FILE:datagen>)
endif()
add_custom_command(
  OUTPUT ${demo_data_stamp}
  COMMAND ${demo_datagen} all ${PROJECT_SOURCE_DIR}/data-src ${PROJECT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_data_stamp}
  DEPENDS ${demo_datagen} ${demo_data_sources}
  COMMENT "Generating the demo data set"
  VERBATIM)
add_custom_target(demo_data ALL DEPENDS ${demo_data_stamp})
