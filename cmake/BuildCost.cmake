# What a build from scratch costs (CI builds everything on two cores with an
# empty compiler cache): most of it was the standard library, JSON and Qt
# parsed again in every source, and their templates compiled again for each.
# Precompiled headers parse them once a kind of target; batches compile
# several sources of a target as one translation unit, so what they share is
# compiled once. Both leave the program's code as it was (no flag changes;
# the batches keep apart files whose own names could meet, see
# cmake/unity_groups.py). TARVANO_PCH=OFF and TARVANO_UNITY=OFF build each
# source on its own, as a check that every source includes what it uses.
option(TARVANO_PCH "Precompile the headers most sources include" ON)
option(TARVANO_UNITY "Compile a target's sources in batches" ON)
set(TARVANO_UNITY_SIZE 8 CACHE STRING "Sources a batch holds at most")

# The compiler cache must take precompiled headers: the ones CMake passes
# with -include are read from the cache only with these sloppinesses (the
# sources define no macro before their includes and use no time macros).
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND TARVANO_PCH)
  find_program(TARVANO_ENV_PROGRAM env REQUIRED)
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER
        "${TARVANO_ENV_PROGRAM}" "CCACHE_SLOPPINESS=pch_defines,time_macros" "${CCACHE_PROGRAM}")
  endforeach()
endif()

set(_tarvano_pch_std
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <exception> <functional> <limits> <map> <memory> <mutex> <optional> <set> <stdexcept>
  <string> <string_view> <unordered_map> <utility> <vector>
  <nlohmann/json.hpp>)
set(_tarvano_pch_qt
  <QAbstractButton> <QApplication> <QByteArray> <QColor> <QCoreApplication> <QDebug> <QDir>
  <QElapsedTimer> <QEvent> <QFile> <QFrame> <QFuture> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel>
  <QLineEdit> <QLocale> <QMouseEvent> <QNetworkAccessManager> <QObject> <QPainter> <QPainterPath>
  <QPointer> <QPromise> <QPushButton> <QResizeEvent> <QScrollArea> <QScrollBar> <QString>
  <QStringList> <QThreadPool> <QTimer> <QUrl> <QVBoxLayout> <QVariantAnimation> <QWidget>)
set(_tarvano_pch_engine ${_tarvano_pch_std})
set(_tarvano_pch_app ${_tarvano_pch_std} ${_tarvano_pch_qt})
set(_tarvano_pch_engine_test ${_tarvano_pch_std} <gtest/gtest.h> <gmock/gmock.h>)
set(_tarvano_pch_app_test ${_tarvano_pch_std} ${_tarvano_pch_qt} <QTest> <QSignalSpy> <QMainWindow>
  <gtest/gtest.h> <gmock/gmock.h>)

find_package(Python3 COMPONENTS Interpreter QUIET)
find_program(TARVANO_CTAGS_PROGRAM ctags)
if(TARVANO_UNITY AND NOT (Python3_Interpreter_FOUND AND TARVANO_CTAGS_PROGRAM))
  message(STATUS "Sources build one by one: batches need python3 and universal-ctags")
endif()

# Speeds up `target`: precompiled headers of `kind` (engine, app,
# engine_test, app_test), shared by every target of that kind (their
# compile flags match), and for the libraries batches of their sources.
function(tarvano_build_cost target kind)
  if(TARVANO_PCH)
    get_property(first GLOBAL PROPERTY _tarvano_pch_${kind})
    if(first)
      target_precompile_headers(${target} REUSE_FROM ${first})
    else()
      set_property(GLOBAL PROPERTY _tarvano_pch_${kind} ${target})
      target_precompile_headers(${target} PRIVATE ${_tarvano_pch_${kind}})
    endif()
  endif()
  # Test folders are left as they are: their files share helper names, so
  # few of them could share a batch.
  if(TARVANO_UNITY AND Python3_Interpreter_FOUND AND TARVANO_CTAGS_PROGRAM AND kind MATCHES "^(engine|app)$")
    # At the end of the folder's list file, when every source is known.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _tarvano_batches [[${target}]])")
  endif()
endfunction()

function(_tarvano_batches target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  get_target_property(includes ${target} INCLUDE_DIRECTORIES)
  set(listed "")
  foreach(entry IN LISTS sources)
    if(NOT entry MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(source "${entry}" ABSOLUTE BASE_DIR "${dir}")
    file(RELATIVE_PATH rel "${dir}" "${source}")
    if(rel MATCHES "^\\.\\./")
      continue()
    endif()
    # Generated sources and sources with settings of their own compile alone.
    set(own FALSE)
    foreach(p GENERATED COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
              SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY)
      get_source_file_property(v "${source}" ${p})
      if(v)
        set(own TRUE)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND listed "${rel}")
      set(_entry_${rel} "${entry}")
    endif()
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  string(REPLACE ";" "\n" text "${listed}")
  file(CONFIGURE OUTPUT "${out}/sources.txt" CONTENT "${text}\n" @ONLY)
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/unity_groups.py"
            "${TARVANO_UNITY_SIZE}" "${out}/sources.txt" "${out}/batches.txt"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(WARNING "${target}: sources build one by one (cmake/unity_groups.py: ${error})")
    return()
  endif()
  # A batch names its sources from the target's folder when that folder is
  # where includes are looked up (the file names the compiler reports stay
  # as they were), else from the batch's own folder.
  list(FIND includes "${dir}" from_dir)
  file(STRINGS "${out}/batches.txt" batches)
  set(i 0)
  foreach(batch IN LISTS batches)
    string(REPLACE "," ";" batch "${batch}")
    set(text "/* A batch of ${target}'s sources (cmake/BuildCost.cmake). */\n")
    foreach(rel IN LISTS batch)
      if(from_dir GREATER -1)
        set(name "${rel}")
      else()
        file(RELATIVE_PATH name "${out}" "${dir}/${rel}")
      endif()
      string(APPEND text "#include \"${name}\"\n")
      # Out of this target only: another target may compile the same file.
      list(REMOVE_ITEM sources "${_entry_${rel}}")
    endforeach()
    file(CONFIGURE OUTPUT "${out}/batch_${i}.cpp" CONTENT "${text}" @ONLY)
    list(APPEND sources "${out}/batch_${i}.cpp")
    math(EXPR i "${i} + 1")
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES "${sources}")
endfunction()
