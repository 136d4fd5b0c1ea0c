target_sources(vistrel_import PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cropgeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heifreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpegreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/openfilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picturefile.cpp
)
# libjpeg decodes JPEG photos reduced in its DCT; libheif reads HEIC phone photos.
find_package(JPEG REQUIRED)
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET GLOBAL libheif)
target_link_libraries(vistrel_import PRIVATE JPEG::JPEG PkgConfig::HEIF)
