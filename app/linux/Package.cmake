# The Debian package: `cpack -G DEB` in the build folder makes
# morvane_<version>_amd64.deb, which installs everything under /usr. Its
# Depends come from the shared libraries that the program links
# (dpkg-shlibdeps); what it only calls at run time is recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Morvane authors")
set(CPACK_PACKAGE_CONTACT "The Morvane authors <maintainers@morvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk sector viewer aware of the FAT file system")
set(CPACK_PACKAGE_DESCRIPTION "Morvane shows a disk one sector at a time as hexadecimal text and
understands the FAT file system on it: where the boot record, FAT1, FAT2,
the root directory and the data area lie, and the rows of a page read as
FAT12, FAT16 or FAT32 entries or as directory entries. It reads SD cards,
USB sticks and disk image files, and never writes to them.

Its interface is Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://morvane.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
