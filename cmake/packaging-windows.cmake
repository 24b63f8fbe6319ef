# The Windows downloads: kovarra-<version>-win64.zip with kovarra.exe and a short read-me, and
# the installer below.
install(TARGETS kovarra RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/ui/win32/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME "kovarra")
set(CPACK_PACKAGE_VENDOR "KovarraV2.0")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_FILE_NAME "kovarra-${PROJECT_VERSION}-win64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installer beside the zip, from the same stripped kovarra.exe: ui/win32/installer.nsi made
# with NSIS, when the build machine has it (package nsis).
find_program(KOVARRA_MAKENSIS makensis)
if(KOVARRA_MAKENSIS)
  set(KOVARRA_SETUP ${CMAKE_BINARY_DIR}/kovarra-${PROJECT_VERSION}-setup.exe)
  set(installer_script ${PROJECT_SOURCE_DIR}/ui/win32/installer.nsi)
  add_custom_command(OUTPUT ${KOVARRA_SETUP}
    COMMAND ${KOVARRA_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DPROGRAM=${CMAKE_BINARY_DIR}/shipped/$<TARGET_FILE_NAME:kovarra>
            -DICON=${KOVARRA_ICON} -DOUTFILE=${KOVARRA_SETUP} ${installer_script}
    DEPENDS kovarra ${installer_script} ${KOVARRA_ICON}
    COMMENT "Making the installer kovarra-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(kovarra_setup ALL DEPENDS ${KOVARRA_SETUP})
else()
  message(STATUS "Windows installer left out: no makensis (package nsis)")
endif()
