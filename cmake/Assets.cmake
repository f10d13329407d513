# Application assets live in the build tree: the committed ones from assets/,
# the ephemeris data files from the swe-basic-data package and the generated
# ones below (never committed).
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

# The generated assets (fonts, the place files and the city list, the land
# outlines) are prepared into every tree by the build, from the packages
# scripts/setup installed, so a tree configured by hand (an IDE's, the
# benchmarks') has them too. Each script lists the files it writes; a file
# it could not write (a package missing) is tried again by the next build.
function(tarvano_prepared_assets name)
  set(script "${CMAKE_SOURCE_DIR}/scripts/${name}")
  execute_process(COMMAND "${script}" --outputs OUTPUT_VARIABLE listed RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${script} --outputs failed")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  list(TRANSFORM listed PREPEND "${CMAKE_BINARY_DIR}/")
  add_custom_command(
    OUTPUT ${listed}
    COMMAND "${script}" "${CMAKE_BINARY_DIR}"
    # The script leaves files that are up to date alone; they count as new.
    COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${listed}
    DEPENDS "${script}" "${CMAKE_SOURCE_DIR}/scripts/npm_cache.sh" ${ARGN}
    COMMENT "Running scripts/${name} for ${CMAKE_BINARY_DIR}"
    USES_TERMINAL)
  set(_generated_asset_outputs ${_generated_asset_outputs} ${listed} PARENT_SCOPE)
endfunction()

set(_generated_asset_outputs "")
tarvano_prepared_assets(prepare_fonts)
file(GLOB _slim_cities_inputs LIST_DIRECTORIES false CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/slim_cities/*")
tarvano_prepared_assets(prepare_cities ${_slim_cities_inputs})
file(GLOB _basemap_inputs LIST_DIRECTORIES false CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/acg_basemap/*")
tarvano_prepared_assets(prepare_basemap ${_basemap_inputs})
file(GLOB _book_index_inputs LIST_DIRECTORIES false CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/book_index/*")
tarvano_prepared_assets(prepare_book_index ${_book_index_inputs})

add_custom_target(tarvano_assets ALL DEPENDS ${_ephe_outputs} ${_asset_outputs} ${_generated_asset_outputs})
