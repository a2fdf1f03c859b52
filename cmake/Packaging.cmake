# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build directory (configured with
# -DCMAKE_INSTALL_PREFIX=/usr) gives qob-editor_VERSION-1_ARCH.deb.
set(QOB_DEB_RELEASE 1)
set(QOB_DEB_VERSION ${PROJECT_VERSION}-${QOB_DEB_RELEASE})

# Debian's changelog and lintian overrides, only in the package: CPack adds
# them to the staged tree.
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
set(QOB_DEB_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${QOB_DEB_CHANGELOG}
  COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${QOB_DEB_CHANGELOG})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qob-editor)
set(CPACK_PACKAGE_VENDOR "The qob-editor developers")
set(CPACK_PACKAGE_CONTACT "${QOB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader and editor for QOB e-books")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop reader and editor for QOB e-books, with a Chinese user interface.
A QOB book is an ordered list of articles (chapters), each a title and a
content. The editor shows a book's table of contents and its articles, finds
text, composes new books article by article or from a plain-text novel, edits
the open book, saves it safely and exports it to EPUB, plain text and the RUX
and custom text layouts; EPUBs from other software import as books. The qob
command-line tool reads, writes and converts books for scripting and batch
work.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The desktop entry must name /usr/bin/qob-editor, not the staging directory:
# CPack installs with the final prefix under DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(QOB_DEB_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/qob-editor")
configure_file(${PROJECT_SOURCE_DIR}/cmake/AddDebianChangelog.cmake.in
               ${CMAKE_BINARY_DIR}/debian/AddDebianChangelog.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/debian/AddDebianChangelog.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME qob-editor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QOB_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QOB_HOMEPAGE}")
# The Qt libraries and the X11 platform plugin (which libqt6gui6 only
# recommends), a Song-style CJK face for the book texts, Qt's Chinese
# translation for its standard dialogs, and the libraries of the book layer (RE2, libzip, libxml2, libcrypto).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n, fonts-arphic-uming, libre2-9, libzip4 (>= 1.7), libxml2 (>= 2.9), libssl3 (>= 3.0)")
# xdg-open on desktops it does not recognise (openbox, i3, sway) asks
# `mimetype` for a file's type; without it every book is octet-stream.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, xdg-utils, libfile-mimeinfo-perl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/data/debian/postinst ${PROJECT_SOURCE_DIR}/data/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
