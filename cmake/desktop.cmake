# Desktop integration: the menu entry, AppStream metainfo, hicolor icons made from the game's icon
# picture, the manual page, and the licence and changes under share/doc/hoshifuru/.
# Names, links and the date come from the release (cmake/release.cmake).
execute_process(COMMAND date -u -R -d "${HOSHI_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE HOSHI_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(HOSHI_METAINFO_LINKS "")
set(HOSHI_MAN_HOMEPAGE "")
if(HOSHI_HOMEPAGE)
  set(HOSHI_METAINFO_LINKS "  <url type=\"homepage\">${HOSHI_HOMEPAGE}</url>\n")
  set(HOSHI_MAN_HOMEPAGE ".PP\nThe game's home page, ${HOSHI_HOMEPAGE}\n")
endif()
set(HOSHI_SCREENSHOT_URL "" CACHE STRING "A published picture of the title screen for software centres (empty: none)")
set(HOSHI_METAINFO_SCREENSHOTS "")
if(HOSHI_SCREENSHOT_URL)
  set(HOSHI_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The title screen</caption>
      <caption xml:lang=\"ja\">タイトル画面</caption>
      <image>${HOSHI_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>\n")
endif()
# Where a packaged game keeps its data, for the manual page.
cmake_path(ABSOLUTE_PATH HOSHI_INSTALL_DATADIR BASE_DIRECTORY /usr OUTPUT_VARIABLE HOSHI_MAN_DATA_DIR)

set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${_pkg}/hoshifuru.metainfo.xml.in ${_out}/${HOSHI_APP_ID}.metainfo.xml @ONLY)
configure_file(${_pkg}/hoshifuru.6.in ${_out}/hoshifuru.6 @ONLY)
configure_file(${_pkg}/debian/changelog.in ${_out}/changelog @ONLY)
configure_file(${_pkg}/hoshifuru.desktop ${_out}/hoshifuru.desktop COPYONLY)
include(${CMAKE_SOURCE_DIR}/cmake/debian_copyright.cmake)

# The icons: the SVG as it is, and PNGs of the sizes desktops ask for, made by our own SVG loader.
set(HOSHI_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/images/title/icon.svg)
set(HOSHI_ICON_SIZES 48 64 128 256 512)
add_executable(icon_png src/tools/icon_png_main.cpp)
target_link_libraries(icon_png PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)
set(_icons "")
foreach(_size IN LISTS HOSHI_ICON_SIZES)
  set(_png ${_out}/icons/${_size}x${_size}/hoshifuru.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${_size}x${_size}
    COMMAND icon_png ${HOSHI_ICON_SVG} ${_size} ${_png}
    DEPENDS icon_png ${HOSHI_ICON_SVG}
    VERBATIM)
  list(APPEND _icons ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()

# Debian wants manual pages and changelogs compressed, without a time stamp.
set(_gzipped "")
foreach(_f hoshifuru.6 changelog)
  add_custom_command(OUTPUT ${_out}/${_f}.gz
    COMMAND gzip -9nfk ${_out}/${_f}
    DEPENDS ${_out}/${_f}
    VERBATIM)
  list(APPEND _gzipped ${_out}/${_f}.gz)
endforeach()
add_custom_command(OUTPUT ${_out}/NEWS.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/NEWS ${_out}/NEWS
  COMMAND gzip -9nf ${_out}/NEWS
  DEPENDS ${CMAKE_SOURCE_DIR}/NEWS
  VERBATIM)
list(APPEND _gzipped ${_out}/NEWS.gz)
add_custom_target(desktop_files ALL DEPENDS ${_icons} ${_gzipped})

install(FILES ${_out}/hoshifuru.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${_out}/${HOSHI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/assets/images/title/icon.svg RENAME hoshifuru.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${_out}/hoshifuru.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_out}/copyright ${_out}/changelog.gz ${_out}/NEWS.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
