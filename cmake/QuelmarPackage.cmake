# The Debian package of the installed layout (cmake/QuelmarInstall.cmake):
# `cpack --config build/CPackConfig.cmake` (scripts/package.sh) makes
# quelmar_<version>_amd64.deb of the already built tree, installed under /usr.
# Its dependencies are the runtime packages of what the installed programs and
# libraries link, found by dpkg-shlibdeps (Qt 6, zlib, libxlsxwriter, the C++
# runtime), and the packages they load at run time without linking them: Qt's
# window-system and picture-format plugins, and the fonts the drawing maps the
# program's font names to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelmar)
set(CPACK_PACKAGE_VENDOR "Quelmar developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pattern-making CAD for the apparel trade")
# Debian's lines of a description stay within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Quelmar drafts, edits, grades and lays out garment patterns, and\n"
       "exchanges them with cutting and plotting systems. The package holds the\n"
       "main program klov3 with the photo digitizer photrace and the workbook\n"
       "converters celvert and celmacro.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quelmar developers <quelmar@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps follows the run path ($ORIGIN) to the program's own
# libraries in lib/quelmar, which come with the package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-dejavu-core")
# One file tree, no components: the package is what `cmake --install` lays down.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The package of this tree, made and looked into (not for the sanitizer
# build: its programs need the sanitizers' runtime and are no deliverable).
if(NOT QUELMAR_SANITIZE)
  add_test(NAME package_deb
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/package_test.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package_deb PROPERTIES TIMEOUT 900)
endif()
