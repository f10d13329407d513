# Application assets live in the build tree: the committed ones from assets/,
# the ephemeris data files from the swe-basic-data package (never committed).
set(TARVANO_EPHE_SOURCE_DIR "/usr/share/libswe/ephe" CACHE PATH "Swiss Ephemeris data files")
set(TARVANO_EPHE_FILES seorbel.txt seas_18.se1 sepl_18.se1 semo_18.se1)

set(_ephe_outputs "")
foreach(f IN LISTS TARVANO_EPHE_FILES)
  if(NOT EXISTS "${TARVANO_EPHE_SOURCE_DIR}/${f}")
    message(FATAL_ERROR "Ephemeris file ${TARVANO_EPHE_SOURCE_DIR}/${f} is missing: run scripts/setup")
  endif()
  add_custom_command(
    OUTPUT "${TARVANO_ASSETS_DIR}/emp/${f}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TARVANO_ASSETS_DIR}/emp"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${TARVANO_EPHE_SOURCE_DIR}/${f}" "${TARVANO_ASSETS_DIR}/emp/${f}"
    DEPENDS "${TARVANO_EPHE_SOURCE_DIR}/${f}"
    COMMENT "Copying ephemeris file ${f}")
  list(APPEND _ephe_outputs "${TARVANO_ASSETS_DIR}/emp/${f}")
endforeach()

file(GLOB_RECURSE _committed_assets CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_SOURCE_DIR}/assets/*")
set(_asset_outputs "")
foreach(f IN LISTS _committed_assets)
  add_custom_command(
    OUTPUT "${TARVANO_ASSETS_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/assets/${f}" "${TARVANO_ASSETS_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/${f}")
  list(APPEND _asset_outputs "${TARVANO_ASSETS_DIR}/${f}")
endforeach()

add_custom_target(tarvano_assets ALL DEPENDS ${_ephe_outputs} ${_asset_outputs})
