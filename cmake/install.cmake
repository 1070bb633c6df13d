# What `cmake --install` lays out under the prefix, and the Debian package
# of it (`cpack -G DEB` in the build folder):
#   bin/velkor
#   lib/velkor/velkor-window.so          found from bin/velkor's own place
#   share/man/man1/velkor*.1.gz           made from the option table (docs/)
#   share/bash-completion/completions/velkor, share/zsh/vendor-completions/_velkor
#   share/applications, share/metainfo, share/icons/hicolor/NxN/apps (data/)
#   share/doc/velkor/                     the README, docs/ the guide with its pictures
# The plugin's folder is fixed relative to the executable's (window_loader.cpp),
# so any prefix and DESTDIR work.
# bin/velkor is the build linked with the system's shared libraries
# (src/CMakeLists.txt), as a distribution's package has it.
install(TARGETS velkor_installed RUNTIME DESTINATION bin)
if(VELKOR_WINDOW)
  install(TARGETS velkor_window LIBRARY DESTINATION lib/velkor)
endif()
install(DIRECTORY ${VELKOR_REFERENCE_DIR}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 FILES_MATCHING PATTERN "*.1.gz")
install(FILES ${VELKOR_REFERENCE_DIR}/bash/velkor DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${VELKOR_REFERENCE_DIR}/zsh/_velkor DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md" PATTERN "*.png"
  PATTERN "man" EXCLUDE)

# The Debian package: its dependencies come from the shared libraries the
# executable and the plugin link (dpkg-shlibdeps).
set(VELKOR_MAINTAINER "VELKOR developers <velkor@example.org>")
set(deb_docs ${CMAKE_BINARY_DIR}/debian-docs)
string(TIMESTAMP deb_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${deb_docs}/changelog
  "velkor (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${VELKOR_MAINTAINER}  ${deb_date}\n")
execute_process(COMMAND gzip -9nf ${deb_docs}/changelog)
install(FILES ${deb_docs}/changelog.gz cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELKOR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sprite-pattern editor of the NEC PC-9801")
# The long description under the summary line; cpack indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VELKOR draws up to twelve sprites of up to 48 x 48 dots in eight colours
plus transparency, or sixteen out of 4,096, and turns them into the
plane-by-plane data a PC-9801 game shows. It runs inside a small emulated
PC-9801 of its own, in a window or headless from key scripts, and converts
pattern files to PNG sheets, C, NASM and palettes and back.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
