# The Debian package: `scripts/package` builds Release and runs cpack on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessarn")
set(CPACK_PACKAGE_CONTACT "${TESSARN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "derive keys and encrypt private text messages")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessarn derives keys deterministically from a password, a passphrase, six short\n"
    "special-character fields and an iteration count, in one of four key styles.\n"
    "It encrypts text messages with one of seven cipher choices (AES, Twofish,\n"
    "Blowfish, CAST or one of three cascades) into hexadecimal text that travels\n"
    "over any channel, and keeps one encrypted profile file for every contact.\n"
    "It talks to no network.\n"
    ".\n"
    "This package holds the Qt window (tessarn) and the command-line companion\n"
    "(tessarn-cli), which gives the window's results from a terminal or a script.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSARN_HOMEPAGE}")
# Depends from the libraries the programs really link (dpkg-shlibdeps). Qt
# loads its platform plugin at run time, where no linker sees it: without the
# plugins the window cannot open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TESSARN_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  # Qt's Wayland plugin: without it the window runs through XWayland on a
  # Wayland desktop (and not at all where there is none).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
  # Qt's own translations: the standard buttons and the fields' context menus
  # in the user's language, beside the window's own (share/tessarn/translations).
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", qt6-translations-l10n")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

include(CPack)
