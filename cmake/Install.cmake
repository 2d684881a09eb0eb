# What `cmake --install` and the Debian package put where. The program finds its own
# libraries in a private folder next to it ($ORIGIN), so an installed tree works
# wherever it is unpacked and never reaches back into a build tree.
include(GNUInstallDirs)
set(LIMNER_PRIVATE_LIBDIR lib/limner)

# Every binary is linked with the path it is installed with. Editing it at install time
# would need room made beforehand, which CMake makes with empty entries, and an empty
# entry sends the loader to the current directory for every system library. The
# libraries sit side by side in the build tree too; for the program the build tree has
# the private folder as a link to the folder the libraries are in.
cmake_path(GET LIMNER_PRIVATE_LIBDIR FILENAME LIMNER_PRIVATE_LIBDIR_NAME)
file(MAKE_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
file(CREATE_LINK . ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${LIMNER_PRIVATE_LIBDIR_NAME} SYMBOLIC)
set_target_properties(limner PROPERTIES INSTALL_RPATH "\$ORIGIN/../${LIMNER_PRIVATE_LIBDIR}"
  BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(limner_platform KT380LMSymbolExtract limner_render_library
  PROPERTIES INSTALL_RPATH "\$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS limner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The picture renderer sits there too: limner loads it from there when it draws.
install(TARGETS limner_platform KT380LMSymbolExtract limner_render_library
  LIBRARY DESTINATION ${LIMNER_PRIVATE_LIBDIR} NAMELINK_SKIP)
# The desktop windows: beside the platform library, which loads it from its own folder.
if(TARGET limner_desktop)
  set_target_properties(limner_desktop PROPERTIES INSTALL_RPATH "\$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS limner_desktop LIBRARY DESTINATION ${LIMNER_PRIVATE_LIBDIR} NAMELINK_SKIP)
endif()

# The man page and the shell completions are written by the program from its own
# help, so they never drift from it.
set(LIMNER_GENERATED ${CMAKE_BINARY_DIR}/share)
add_custom_command(
  OUTPUT ${LIMNER_GENERATED}/man/man1/limner.1.gz ${LIMNER_GENERATED}/completions/limner
         ${LIMNER_GENERATED}/completions/_limner
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LIMNER_GENERATED}/man/man1
          ${LIMNER_GENERATED}/completions
  COMMAND $<TARGET_FILE:limner> --man-page > ${LIMNER_GENERATED}/man/man1/limner.1
  COMMAND gzip -n -9 -f ${LIMNER_GENERATED}/man/man1/limner.1
  COMMAND $<TARGET_FILE:limner> --completion bash > ${LIMNER_GENERATED}/completions/limner
  COMMAND $<TARGET_FILE:limner> --completion zsh > ${LIMNER_GENERATED}/completions/_limner
  DEPENDS limner
  VERBATIM)
add_custom_target(limner_help_files ALL DEPENDS ${LIMNER_GENERATED}/man/man1/limner.1.gz)
install(FILES ${LIMNER_GENERATED}/man/man1/limner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LIMNER_GENERATED}/completions/limner
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${LIMNER_GENERATED}/completions/_limner
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES examples/resistor.dxf examples/tag-label.dxf examples/findings.dxf
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB: a package that apt-get installs with the libraries it needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME limner)
set(CPACK_PACKAGE_VENDOR "Limner")
set(CPACK_PACKAGE_CONTACT "Limner developers <limner-dev@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns symbol drawings (DXF) into Limner symbol files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "turns symbol drawings (DXF) into Limner symbol files\nlimner reads a DXF symbol drawing that follows the CLASS / PART-NAMES / POINTS\nlayer convention and writes a Limner symbol or label file (.sym), asking on a\nterminal or answering from its flags in batch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by name when a line is edited, not linked, so the scan above cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libedit2")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_STRIP_FILES ON)
include(CPack)
