# SPDX-License-Identifier: GPL-3.0-or-later
# After `cmake --install`, .qob files are recognised and open with the editor
# at once: the MIME, desktop and icon caches of the prefix are rebuilt. A
# tool that is missing is skipped. A staged install (DESTDIR, as CPack and
# distribution packages do it) is left alone: the package's own scripts do
# this on the target machine.
if(NOT QOB_BUILD_GUI)
  return()
endif()

install(CODE "
  set(qob_share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
    message(STATUS \"Staged under DESTDIR: the desktop caches are not refreshed\")
  else()
    foreach(qob_refresh
        \"update-mime-database;\${qob_share}/mime\"
        \"update-desktop-database;-q;\${qob_share}/applications\"
        \"gtk-update-icon-cache;-q;-t;-f;\${qob_share}/icons/hicolor\")
      list(POP_FRONT qob_refresh qob_tool)
      unset(qob_tool_path)
      find_program(qob_tool_path \${qob_tool} NO_CACHE)
      if(qob_tool_path)
        message(STATUS \"Refreshing: \${qob_tool}\")
        execute_process(COMMAND \"\${qob_tool_path}\" \${qob_refresh} RESULT_VARIABLE qob_result OUTPUT_QUIET ERROR_QUIET)
        if(NOT qob_result EQUAL 0)
          message(STATUS \"\${qob_tool} failed (\${qob_result}); the caches refresh at the editor's next start\")
        endif()
      endif()
    endforeach()
  endif()
" COMPONENT desktop)
