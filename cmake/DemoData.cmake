# The demo data set, generated from data-src/ by datagen next to the game binary:
#   <build>/data/    the folder layout the game mounts by default
#   <build>/packed/  the packed layout (data.bin, data2.bin, data_ps4/)
file(GLOB_RECURSE demo_data_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data-src/*)
set(demo_data_stamp ${PROJECT_BINARY_DIR}/demo_data.stamp)
add_custom_command(
  OUTPUT ${demo_data_stamp}
  COMMAND datagen all ${PROJECT_SOURCE_DIR}/data-src ${PROJECT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_data_stamp}
  DEPENDS datagen ${demo_data_sources}
  COMMENT "Generating the demo data set"
  VERBATIM)
add_custom_target(demo_data ALL DEPENDS ${demo_data_stamp})
