# The Debian package: `cpack -G DEB` in an optimised build folder (scripts/package does it)
# writes trazola_VERSION_amd64.deb with everything `cmake --install` puts under /usr.
# Its Depends come from the program's shared libraries (dpkg-shlibdeps) and from the data
# the program needs at run time: Qt's Spanish texts and the Liberation fonts of its dialogs.
# No maintainer scripts: Debian's triggers refresh the MIME, desktop and icon caches.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trazola)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "differential geometry of plane and space curves")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TRAZOLA draws a plane or a space curve from the formulas a student or a teacher
types: parametric, implicit, or from its curvature and torsion as functions
of arc length. Plane curves are drawn with their axes, space curves as a
red and cyan stereo pair.

A scrollbar moves a point along the curve while the Frenet frame, the
involute, the evolute with the osculating circle or the centres of the
osculating spheres follow it, with readouts of the parameter, the curvature
and the torsion. Curves are saved as a pair of files; pictures are written
as PNG, SVG or PDF. The user interface is in Spanish.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TRAZOLA developers <desarrollo@trazola.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
