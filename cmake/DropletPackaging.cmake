# The packages for users, made by CPack from a release build (scripts/package):
#   Linux:   droplet_VERSION_amd64.deb, the program, its desktop entry, icon and documents;
#   Windows: Droplet-VERSION-windows-x64.zip, Droplet.exe and the instructions 使用说明.txt, and the
#            setup program Droplet-VERSION-setup.exe (NSIS, res/setup/droplet.nsi: target droplet_setup).
# The version is the project's (CMakeLists.txt), as in the version resource and `droplet --version`.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Droplet")
set(CPACK_PACKAGE_CONTACT "Droplet maintainers <maintainers@users.noreply.c-seed-d732ddce.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installs Android apps onto attached devices")
set(CPACK_STRIP_FILES ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  install(TARGETS Droplet RUNTIME DESTINATION .)
  install(FILES "${PROJECT_SOURCE_DIR}/res/package/使用说明.txt" DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME "Droplet")
  set(CPACK_PACKAGE_FILE_NAME "Droplet-${PROJECT_VERSION}-windows-x64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)  # unpacks into a folder of its own

  # The setup program, beside the zip. Its version resource takes four numbers.
  find_program(DROPLET_MAKENSIS makensis)
  if(DROPLET_MAKENSIS)
    set(version_numbers "")
    foreach(part MAJOR MINOR PATCH TWEAK)
      set(number "${PROJECT_VERSION_${part}}")
      if(number STREQUAL "")
        set(number 0)
      endif()
      list(APPEND version_numbers "${number}")
    endforeach()
    list(JOIN version_numbers "." version_numbers)
    set(setup_script "${PROJECT_SOURCE_DIR}/res/setup/droplet.nsi")
    set(DROPLET_SETUP_FILE "${CMAKE_BINARY_DIR}/Droplet-${PROJECT_VERSION}-setup.exe")
    add_custom_command(OUTPUT "${DROPLET_SETUP_FILE}"
      COMMAND "${DROPLET_MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${PROJECT_VERSION}"
              "-DVERSION_NUMBERS=${version_numbers}" "-DPROGRAM=$<TARGET_FILE:Droplet>"
              "-DOUTFILE=${DROPLET_SETUP_FILE}" "${setup_script}"
      DEPENDS Droplet "${setup_script}" "${PROJECT_SOURCE_DIR}/res/package/使用说明.txt"
              "${PROJECT_SOURCE_DIR}/res/droplet.ico"
      COMMENT "Making Droplet-${PROJECT_VERSION}-setup.exe" VERBATIM)
    add_custom_target(droplet_setup DEPENDS "${DROPLET_SETUP_FILE}")
  endif()
elseif(DROPLET_BUILD_QT)
  include(GNUInstallDirs)
  set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/droplet")
  install(FILES "${PROJECT_SOURCE_DIR}/res/package/copyright" DESTINATION "${doc_dir}")
  # Debian wants the change log and the manual page compressed, reproducibly (no name or time in
  # the gzip header).
  configure_file("${PROJECT_SOURCE_DIR}/res/package/changelog.in" "${CMAKE_BINARY_DIR}/package/changelog" @ONLY)
  set(changelog "${CMAKE_BINARY_DIR}/package/changelog.gz")
  set(manual "${CMAKE_BINARY_DIR}/package/droplet.1.gz")
  add_custom_command(OUTPUT "${changelog}" "${manual}"
    COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/package/changelog" > "${changelog}"
    COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/res/package/droplet.1" > "${manual}"
    DEPENDS "${CMAKE_BINARY_DIR}/package/changelog" "${PROJECT_SOURCE_DIR}/res/package/droplet.1" VERBATIM)
  add_custom_target(droplet_package_documents ALL DEPENDS "${changelog}" "${manual}")
  add_dependencies(droplet droplet_package_documents)  # `cmake --install` after building only the program
  install(FILES "${changelog}" DESTINATION "${doc_dir}")
  install(FILES "${manual}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME "droplet")
  # Installed through DESTDIR, so that the install step sees the real prefix (for Exec= in the
  # desktop entry).
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX "/usr")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt 6 and C++ libraries it links
  # Droplet reads APKs itself; aapt, where it is installed, adds its own reading to the log.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "adb")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "aapt, qt6-translations-l10n")
  # Below the summary line (CPACK_PACKAGE_DESCRIPTION_SUMMARY).
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Droplet is one small window with a Simplified Chinese interface. It lists the
attached Android devices by maker and model, takes an APK file by drag and
drop, a typed path or its command line, reads the app's name, package and
version from the file itself (and shows what aapt says of it where aapt is
installed), and installs the APK on the chosen device with adb, or uninstalls it.")
endif()

include(CPack)
