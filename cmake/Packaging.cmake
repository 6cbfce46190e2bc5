# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# The Debian packages: cmake --build BUILD --target package writes BUILD/tamsor-cli_VERSION_ARCH.deb
# (the command line, nothing of Qt) and, with the desktop program, BUILD/tamsor_VERSION_ARCH.deb.

# Debian wants manual pages and the changelog compressed, byte for byte the same on every build.
find_program(TAMSOR_GZIP gzip REQUIRED)
set(tamsor_doc_out ${CMAKE_BINARY_DIR}/packaging)
set(tamsor_gz_outputs)
foreach(source docs/man/tamsor-cli.1 docs/man/tamsor.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${tamsor_doc_out}/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tamsor_doc_out}
    COMMAND ${TAMSOR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND tamsor_gz_outputs ${out})
endforeach()
add_custom_target(tamsor_compressed_docs ALL DEPENDS ${tamsor_gz_outputs})

install(FILES ${tamsor_doc_out}/tamsor-cli.1.gz DESTINATION share/man/man1 COMPONENT cli)
install(FILES ${tamsor_doc_out}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/tamsor-cli COMPONENT cli)
set(CPACK_COMPONENTS_ALL cli)
if(NOT TAMSOR_CORE_ONLY)
  install(FILES ${tamsor_doc_out}/tamsor.1.gz DESTINATION share/man/man1 COMPONENT desktop)
  install(FILES ${tamsor_doc_out}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION share/doc/tamsor COMPONENT desktop)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamsor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tamsor developers <developers@tamsor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "delete build intermediates from project folders")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME tamsor-cli)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME tamsor)
set(tamsor_about
    "Tamsor shrinks software project folders before they are archived or shared.
A run walks the listed directories and deletes the build intermediates that a
cleaning scheme names (object files, precompiled headers, program databases,
IDE state, whole target and node_modules folders), into the trash or
permanently, and logs every deletion. Files a person wrote, files git tracks
and anything reached through a symbolic link are left alone.")
set(CPACK_COMPONENT_CLI_DESCRIPTION "${tamsor_about}

This package holds the command line, tamsor-cli, with its manual page and
completion for bash, zsh and fish. It needs no graphical libraries.")
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION "${tamsor_about}

This package holds the desktop program, tamsor, with its menu entry, icons and
AppStream data; the command line comes with it in tamsor-cli.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libgit2 is loaded by its soname when a work tree is read, which the package's scan of linked
# libraries cannot see: Debian names its package after the soname (libgit2.so.1.5: libgit2-1.5).
string(REGEX REPLACE "^libgit2\\.so\\.(.+)$" "libgit2-\\1" tamsor_libgit2_package
       "${TAMSOR_LIBGIT2_SONAME}")
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${tamsor_libgit2_package}")
# The command line was in this package before 1.1: the new one takes its files over.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "tamsor (<< 1.1)")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "tamsor (<< 1.1)")
# Qt's own dialogs (a folder chooser, a file chooser) speak Chinese only with Qt's catalogue.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
    "tamsor-cli (= ${PROJECT_VERSION}), qt6-translations-l10n, ${tamsor_libgit2_package}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
