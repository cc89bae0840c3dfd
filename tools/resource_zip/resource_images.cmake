# Renders the images listed in resources/art/images.txt from their SVG sources with rsvg-convert
# into RESOURCE_IMAGE_DIR, under the same relative paths the zip gives them. A line is
#   OUTPUT SOURCE [STATE] [WIDTHxHEIGHT]
# OUTPUT is relative to resources/, SOURCE to resources/art/; STATE names a stylesheet of
# resources/art/states/ that shows that state's drawing; a size renders the source at that size
# (the icon) instead of its own. Sets RESOURCE_IMAGES to the rendered files.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(art_dir ${PROJECT_SOURCE_DIR}/resources/art)
set(manifest ${art_dir}/images.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
set(RESOURCE_IMAGE_DIR ${PROJECT_BINARY_DIR}/resource_images)
set(RESOURCE_IMAGES)

file(STRINGS ${manifest} image_lines REGEX "^[^#].*")
foreach(line IN LISTS image_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(field_count LESS 2)
    message(FATAL_ERROR "images.txt: '${line}' needs an output and a source")
  endif()
  list(GET fields 0 output)
  list(GET fields 1 source)
  set(options)
  set(depends ${art_dir}/${source})
  if(field_count GREATER 2)
    list(SUBLIST fields 2 -1 extras)
    foreach(extra IN LISTS extras)
      if(extra MATCHES "^([0-9]+)x([0-9]+)$")
        list(APPEND options --width ${CMAKE_MATCH_1} --height ${CMAKE_MATCH_2})
      else()
        set(style ${art_dir}/states/${extra}.css)
        list(APPEND options --stylesheet ${style})
        list(APPEND depends ${style})
      endif()
    endforeach()
  endif()
  set(target_file ${RESOURCE_IMAGE_DIR}/${output})
  get_filename_component(target_folder ${target_file} DIRECTORY)
  add_custom_command(
    OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${target_folder}
    COMMAND ${RSVG_CONVERT} ${options} --format png --output ${target_file} ${art_dir}/${source}
    DEPENDS ${depends}
    VERBATIM)
  list(APPEND RESOURCE_IMAGES ${target_file})
endforeach()

# An image dropped from the list must not stay in the zip from an earlier build.
file(GLOB_RECURSE rendered_before ${RESOURCE_IMAGE_DIR}/*)
foreach(old IN LISTS rendered_before)
  if(NOT old IN_LIST RESOURCE_IMAGES)
    file(REMOVE ${old})
  endif()
endforeach()
