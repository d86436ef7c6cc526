# cmake --install build --prefix PREFIX: the programs in PREFIX/bin, their resource files in
# PREFIX/share/lum (where a program looks when they are not beside it: ../share/lum from its own
# directory, so both directories are fixed here), and for the desktop an entry that opens DWG
# files with lum (share/applications) and the DWG MIME type (share/mime/packages).

set(LUM_INSTALL_BIN bin)
set(LUM_INSTALL_RESOURCES share/lum)

set(lum_programs)
foreach(program lum lum-script lumdump lum-export)
  if(TARGET ${program})
    list(APPEND lum_programs ${program})
  endif()
endforeach()
install(TARGETS ${lum_programs} RUNTIME DESTINATION ${LUM_INSTALL_BIN})

# The resource files as the build leaves them beside the programs.
set(lum_resources ${LUM_BIN_DIR}/lum.mnu ${LUM_BIN_DIR}/lum.hlp)
if(TARGET lum_fonts)
  list(APPEND lum_resources ${LUM_BIN_DIR}/lum.rf ${LUM_BIN_DIR}/lum1.rf ${LUM_BIN_DIR}/lum.vf)
endif()
if(TARGET lum_demo_drawing)
  list(APPEND lum_resources ${LUM_BIN_DIR}/lum.dwg)
endif()
install(FILES ${lum_resources} DESTINATION ${LUM_INSTALL_RESOURCES})
if(TARGET txt_shx)
  install(FILES ${LUM_BIN_DIR}/fonts/txt.shx DESTINATION ${LUM_INSTALL_RESOURCES}/fonts)
endif()

# The desktop entry names the installed lum by its absolute path, known only at install time
# (the prefix may be given to cmake --install).
install(CODE "set(LUM_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/lum.desktop.in\")
              set(LUM_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/install-work\")")
install(CODE [[
  # TryExec is a plain string value (a backslash doubled); Exec holds the path in double quotes,
  # inside which \ " ` $ take a backslash, and the value's own backslashes are doubled again; a
  # % there is %%.
  set(program "${CMAKE_INSTALL_PREFIX}/bin/lum")
  string(REPLACE "\\" "\\\\" LUM_DESKTOP_TRY_EXEC "${program}")
  string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" quoted "${program}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" LUM_DESKTOP_EXEC "${quoted}")
  configure_file("${LUM_DESKTOP_TEMPLATE}" "${LUM_DESKTOP_WORK}/lum.desktop" @ONLY)
  file(INSTALL "${LUM_DESKTOP_WORK}/lum.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
]])
install(FILES ${CMAKE_SOURCE_DIR}/resources/lum-dwg.xml DESTINATION share/mime/packages RENAME lum.xml)

# Straight into a prefix (no DESTDIR staging), the desktop's caches of that prefix learn the
# type and the entry at once when their tools are there.
find_program(LUM_UPDATE_MIME_DATABASE update-mime-database)
find_program(LUM_UPDATE_DESKTOP_DATABASE update-desktop-database)
install(CODE "set(LUM_UPDATE_MIME_DATABASE \"${LUM_UPDATE_MIME_DATABASE}\")
              set(LUM_UPDATE_DESKTOP_DATABASE \"${LUM_UPDATE_DESKTOP_DATABASE}\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    if(LUM_UPDATE_MIME_DATABASE)
      execute_process(COMMAND "${LUM_UPDATE_MIME_DATABASE}" "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    if(LUM_UPDATE_DESKTOP_DATABASE)
      execute_process(COMMAND "${LUM_UPDATE_DESKTOP_DATABASE}" "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
  endif()
]])
