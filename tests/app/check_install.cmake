# SPDX-License-Identifier: GPL-3.0-or-later
# Installs everything twice: staged under DESTDIR, as a package build does,
# and straight into a prefix, as a user does. Checks what is installed,
# validates the desktop entry, MIME package and AppStream file with their
# tools when present, and that only the direct install refreshed the caches.
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -P check_install.cmake
set(prefix "/opt/qob")
set(staged "${WORK_DIR}/staged")
set(direct "${WORK_DIR}/direct")
file(REMOVE_RECURSE "${WORK_DIR}")

function(install_into destdir install_prefix)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}"
            "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${install_prefix}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
  endif()
endfunction()

# Runs a validator when it is installed; its complaints fail the test.
function(validate tool)
  find_program(tool_path ${tool} NO_CACHE)
  if(NOT tool_path)
    message(STATUS "${tool} is not installed: not checked")
    return()
  endif()
  execute_process(COMMAND "${tool_path}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "(error|warning|Error|Warning)")
    message(FATAL_ERROR "${tool} ${ARGN} (${result}):\n${output}")
  endif()
  message(STATUS "${tool}: valid")
endfunction()

install_into("${staged}" "${prefix}")
set(share "${staged}${prefix}/share")
set(metainfo "metainfo/io.github.qob_editor.qob_editor.metainfo.xml")
set(expected
    bin/qob bin/qob-editor share/qob/sample.qob share/doc/qob-editor/copyright
    share/applications/qob-editor.desktop share/mime/packages/x-qob.xml share/${metainfo}
    share/icons/hicolor/scalable/apps/qob-editor.svg
    share/man/man1/qob.1.gz share/man/man1/qob-editor.1.gz share/bash-completion/completions/qob)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/qob-editor.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS "${staged}${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${prefix}/${file}")
  endif()
endforeach()

file(READ "${share}/applications/qob-editor.desktop" entry)
string(FIND "${entry}" "\nExec=${prefix}/bin/qob-editor %f\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the staged desktop entry must name the final path ${prefix}/bin/qob-editor:\n${entry}")
endif()
foreach(cache mime/mime.cache mime/globs2 applications/mimeinfo.cache icons/hicolor/icon-theme.cache)
  if(EXISTS "${share}/${cache}")
    message(FATAL_ERROR "a staged install must not build caches: ${cache}")
  endif()
endforeach()

validate(desktop-file-validate "${share}/applications/qob-editor.desktop")
validate(xmllint --noout "${share}/mime/packages/x-qob.xml" "${share}/${metainfo}")
validate(appstreamcli validate --no-net --pedantic "${share}/${metainfo}")

# The MIME package compiles and maps *.qob to the type.
find_program(update_mime update-mime-database NO_CACHE)
if(update_mime)
  file(COPY "${share}/mime/packages/x-qob.xml" DESTINATION "${WORK_DIR}/mime/packages")
  execute_process(COMMAND "${update_mime}" "${WORK_DIR}/mime" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(READ "${WORK_DIR}/mime/globs2" globs)
  if(NOT result EQUAL 0 OR NOT globs MATCHES ":application/x-qob:\\*\\.qob\n")
    message(FATAL_ERROR "update-mime-database (${result}) did not learn *.qob:\n${globs}")
  endif()
endif()

# A direct install refreshes the caches of its prefix with the tools present.
install_into("" "${direct}")
function(expect_refreshed tool cache pattern)
  find_program(tool_path ${tool} NO_CACHE)
  if(NOT tool_path)
    return()
  endif()
  if(NOT EXISTS "${direct}/share/${cache}")
    message(FATAL_ERROR "cmake --install did not run ${tool}: no ${cache}")
  endif()
  file(READ "${direct}/share/${cache}" content)
  if(NOT content MATCHES "${pattern}")
    message(FATAL_ERROR "${cache} does not know the editor:\n${content}")
  endif()
endfunction()
expect_refreshed(update-mime-database mime/globs2 ":application/x-qob:\\*\\.qob\n")
expect_refreshed(update-desktop-database applications/mimeinfo.cache "application/x-qob=qob-editor.desktop;")
expect_refreshed(gtk-update-icon-cache icons/hicolor/icon-theme.cache "")
