# Installed layout and the Debian package.
#
#   bin/vistrel, bin/vistrel-cli
#   share/vistrel/Help/VistrelHelp.qch                   (installed by help/)
#   share/applications/org.tellanor.Vistrel.desktop
#   share/mime/packages/vistrel.xml                      (application/x-kbm-wallpaper)
#   share/thumbnailers/vistrel.thumbnailer
#   share/icons/hicolor/<size>/{apps,mimetypes}/...      (PNG sizes and scalable SVG)
#   share/metainfo/org.tellanor.Vistrel.metainfo.xml    (software centres)
#   share/man/man1/vistrel.1.gz, vistrel-cli.1.gz
#   share/bash-completion/completions/vistrel-cli
#   share/doc/vistrel/copyright, changelog.gz
#
# Package: `cpack -G DEB` in the build folder.

include(GNUInstallDirs)

set(VISTREL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VISTREL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VISTREL_ICON_DIR ${PROJECT_BINARY_DIR}/icons)

install(TARGETS vistrel vistrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${VISTREL_PACKAGING_DIR}/org.tellanor.Vistrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VISTREL_PACKAGING_DIR}/vistrel.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${VISTREL_PACKAGING_DIR}/vistrel.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)

install(FILES ${VISTREL_PACKAGING_DIR}/org.tellanor.Vistrel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
get_property(VISTREL_COMPLETION_FILE GLOBAL PROPERTY VISTREL_COMPLETION_FILE)
install(FILES ${VISTREL_COMPLETION_FILE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${VISTREL_PACKAGING_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vistrel)

# Manual pages and the changelog are installed compressed as Debian wants them:
# gzip at its best, without a time stamp, so that builds are reproducible.
find_program(VISTREL_GZIP gzip REQUIRED)
set(VISTREL_GZIPPED)
foreach(source man/vistrel.1 man/vistrel-cli.1 debian/changelog)
  get_filename_component(name ${source} NAME)
  set(zipped ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(
    OUTPUT ${zipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${VISTREL_GZIP} -9nc ${VISTREL_PACKAGING_DIR}/${source} > ${zipped}
    DEPENDS ${VISTREL_PACKAGING_DIR}/${source}
    COMMENT "Compressing ${name}")
  list(APPEND VISTREL_GZIPPED ${zipped})
endforeach()
add_custom_target(vistrel_packaging_files ALL DEPENDS ${VISTREL_GZIPPED})
install(FILES ${PROJECT_BINARY_DIR}/packaging/vistrel.1.gz ${PROJECT_BINARY_DIR}/packaging/vistrel-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vistrel)

# The PNG icons are drawn at build time by a small tool on QtGui alone.
add_executable(vistrel-icons ${VISTREL_PACKAGING_DIR}/icons/drawicons.cpp)
target_link_libraries(vistrel-icons PRIVATE Qt6::Gui)
set(VISTREL_ICON_FILES)
foreach(size ${VISTREL_ICON_SIZES})
  list(APPEND VISTREL_ICON_FILES
    ${VISTREL_ICON_DIR}/${size}/vistrel.png
    ${VISTREL_ICON_DIR}/${size}/application-x-kbm-wallpaper.png)
endforeach()
add_custom_command(
  OUTPUT ${VISTREL_ICON_FILES}
  COMMAND vistrel-icons ${VISTREL_ICON_DIR} ${VISTREL_ICON_SIZES}
  DEPENDS vistrel-icons
  COMMENT "Drawing the program and file icons"
  VERBATIM)
add_custom_target(vistrel_icons ALL DEPENDS ${VISTREL_ICON_FILES})

foreach(size ${VISTREL_ICON_SIZES})
  set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  install(FILES ${VISTREL_ICON_DIR}/${size}/vistrel.png DESTINATION ${hicolor}/apps)
  install(FILES ${VISTREL_ICON_DIR}/${size}/application-x-kbm-wallpaper.png DESTINATION ${hicolor}/mimetypes)
endforeach()
install(FILES ${VISTREL_PACKAGING_DIR}/icons/vistrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VISTREL_PACKAGING_DIR}/icons/application-x-kbm-wallpaper.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# Debian package. The runtime libraries are named after the versions found at
# configure time (FFmpeg's package names carry the library's major version).
function(vistrel_ffmpeg_package module out)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_${module}_VERSION}")
  set(${out} "${module}${major}" PARENT_SCOPE)
endfunction()
vistrel_ffmpeg_package(libavformat VISTREL_DEB_AVFORMAT)
vistrel_ffmpeg_package(libavcodec VISTREL_DEB_AVCODEC)
vistrel_ffmpeg_package(libavfilter VISTREL_DEB_AVFILTER)
vistrel_ffmpeg_package(libavutil VISTREL_DEB_AVUTIL)
vistrel_ffmpeg_package(libswscale VISTREL_DEB_SWSCALE)
set(VISTREL_DEB_QT "(>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistrel)
set(CPACK_PACKAGE_VENDOR "Tellanor")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for KBM wallpapers and animations of car head units")
set(CPACK_PACKAGE_DESCRIPTION
  "Vistrel creates and edits KBM files, the 256 x 64 pixel, 12-bit wallpapers and\nanimations that some car head units show on their display. Frames come from\npictures (JPEG, PNG, WebP, HEIC, ...) or from a range of frames of a movie.\nThe package also brings a command line tool, vistrel-cli, and file manager\nthumbnails.")
set(CPACK_PACKAGE_CONTACT "Vistrel maintainers <maintainers@tellanor.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vistrel maintainers <maintainers@tellanor.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tellanor.example/")
# The platform plugins, the help's SQLite driver and the font texts are drawn in
# by default (DejaVu Sans) are loaded at run time and are always named. The
# linked libraries come from dpkg-shlibdeps with their exact versions where it
# is installed, else from the versions found here.
set(VISTREL_DEB_PLUGINS "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-image-formats-plugins, fonts-dejavu-core")
find_program(VISTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VISTREL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VISTREL_DEB_PLUGINS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 ${VISTREL_DEB_QT}, libqt6gui6 ${VISTREL_DEB_QT}, libqt6widgets6 ${VISTREL_DEB_QT}, libqt6help6 ${VISTREL_DEB_QT}, ${VISTREL_DEB_PLUGINS}, ${VISTREL_DEB_AVFORMAT}, ${VISTREL_DEB_AVCODEC}, ${VISTREL_DEB_AVFILTER}, ${VISTREL_DEB_AVUTIL}, ${VISTREL_DEB_SWSCALE}, libjpeg62-turbo, libheif1, libwebp7, libwebpdemux2")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
include(CPack)
