# Installs the build into a fresh prefix and checks the desktop entry there.
# Run by CTest with -DBUILD_DIR=... -DWORK_DIR=...
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/usr")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(desktop "${prefix}/share/applications/com.orvelle.tarvanoastrology.desktop")
set(icon "${prefix}/share/icons/hicolor/256x256/apps/com.orvelle.tarvanoastrology.png")
file(GLOB_RECURSE programs "${prefix}/lib*/tarvano-astrology/bin/Veltrana")
file(GLOB_RECURSE apps "${prefix}/lib*/tarvano-astrology/bin/libApp.so")
# The web views' helper, which App runs from its own folder.
file(GLOB_RECURSE web_helpers "${prefix}/lib*/tarvano-astrology/bin/VeltranaWebView")
file(GLOB_RECURSE ephemeris "${prefix}/lib*/tarvano-astrology/assets/emp/sepl_18.se1")
foreach(required desktop icon)
  if(NOT EXISTS "${${required}}")
    message(FATAL_ERROR "not installed: ${${required}}")
  endif()
endforeach()
foreach(list programs apps web_helpers ephemeris)
  if(NOT ${list})
    message(FATAL_ERROR "not installed: ${list}")
  endif()
endforeach()

# "veltrana" on the PATH leads to the installed program.
file(REAL_PATH "${prefix}/bin/veltrana" resolved)
file(REAL_PATH "${programs}" program)
if(NOT resolved STREQUAL program)
  message(FATAL_ERROR "bin/veltrana leads to ${resolved}, not ${program}")
endif()

execute_process(COMMAND desktop-file-validate "${desktop}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()

file(READ "${desktop}" entry)
foreach(line "MimeType=x-scheme-handler/com.orvelle.tarvanoastrology;" "Exec=veltrana %u"
             "Icon=com.orvelle.tarvanoastrology")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
