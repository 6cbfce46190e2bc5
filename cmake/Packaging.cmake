# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# The Debian package: cmake --build BUILD --target package writes BUILD/tamsor_VERSION_ARCH.deb.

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

install(FILES ${tamsor_doc_out}/tamsor-cli.1.gz DESTINATION share/man/man1)
if(NOT TAMSOR_CORE_ONLY)
  install(FILES ${tamsor_doc_out}/tamsor.1.gz DESTINATION share/man/man1)
endif()
install(FILES ${tamsor_doc_out}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/tamsor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamsor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tamsor developers <developers@tamsor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "delete build intermediates from project folders")
set(CPACK_PACKAGE_DESCRIPTION
    "Tamsor shrinks software project folders before they are archived or shared.
A run walks the listed directories and deletes the build intermediates that a
cleaning scheme names (object files, precompiled headers, program databases,
IDE state, whole target and node_modules folders), into the trash or
permanently, and logs every deletion. Files a person wrote, files git tracks
and anything reached through a symbolic link are left alone.

This package holds the desktop program, tamsor, and the command line,
tamsor-cli.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs (a folder chooser, a file chooser) speak Chinese only with Qt's catalogue.
# libgit2 is loaded by its soname when a work tree is read, which the package's scan of linked
# libraries cannot see: Debian names its package after the soname (libgit2.so.1.5: libgit2-1.5).
string(REGEX REPLACE "^libgit2\\.so\\.(.+)$" "libgit2-\\1" tamsor_libgit2_package
       "${TAMSOR_LIBGIT2_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, ${tamsor_libgit2_package}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
