# The Windows downloads, both from the same stripped kovarra.exe: kovarra-<version>-win64.zip with
# kovarra.exe and a short read-me (target kovarra_zip), and the installer below. Both come out
# the same bytes from the same sources: the zip's dates are SOURCE_DATE_EPOCH's (the last
# commit's when it is not set), and the installer stores none.
set(KOVARRA_SHIPPED ${CMAKE_BINARY_DIR}/shipped/$<TARGET_FILE_NAME:kovarra>)

set(KOVARRA_ZIP_FILE ${CMAKE_BINARY_DIR}/kovarra-${PROJECT_VERSION}-win64.zip)
# Made at each request, as its dates follow the environment's SOURCE_DATE_EPOCH.
add_custom_target(kovarra_zip
  COMMAND bash ${PROJECT_SOURCE_DIR}/ui/win32/make_zip.sh ${KOVARRA_ZIP_FILE} ${PROJECT_SOURCE_DIR}
          ${KOVARRA_SHIPPED} ${PROJECT_SOURCE_DIR}/ui/win32/README.txt
  DEPENDS kovarra
  COMMENT "Making the zip kovarra-${PROJECT_VERSION}-win64.zip"
  VERBATIM)

# The installer, ui/win32/installer.nsi made with NSIS when the build machine has it (package
# nsis), in two passes: uninstall.exe, then the installer that carries it.
find_program(KOVARRA_MAKENSIS makensis)
if(KOVARRA_MAKENSIS)
  set(KOVARRA_SETUP ${CMAKE_BINARY_DIR}/kovarra-${PROJECT_VERSION}-setup.exe)
  set(uninstaller ${CMAKE_BINARY_DIR}/installer/uninstall.exe)
  set(installer_script ${PROJECT_SOURCE_DIR}/ui/win32/installer.nsi)
  set(makensis ${KOVARRA_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
      -DICON=${KOVARRA_ICON})
  add_custom_command(OUTPUT ${uninstaller}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installer
    COMMAND ${makensis} -DUNINSTALLER -DOUTFILE=${uninstaller} ${installer_script}
    DEPENDS ${installer_script} ${KOVARRA_ICON}
    COMMENT "Making the uninstaller"
    VERBATIM)
  add_custom_command(OUTPUT ${KOVARRA_SETUP}
    COMMAND ${makensis} -DPROGRAM=${KOVARRA_SHIPPED} -DUNINSTALL_PROGRAM=${uninstaller}
            -DOUTFILE=${KOVARRA_SETUP} ${installer_script}
    DEPENDS kovarra ${uninstaller} ${installer_script} ${KOVARRA_ICON}
    COMMENT "Making the installer kovarra-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(kovarra_setup ALL DEPENDS ${KOVARRA_SETUP})
else()
  message(STATUS "Windows installer left out: no makensis (package nsis)")
endif()
