# Install rules and the Debian package. The same files go out in two layouts:
#  - `cmake --install` (component "local"): the game and its data/ folder side by side in
#    lib/lumaphase, the launcher in bin;
#  - the .deb (component "deb", installed only by CPack): Debian's layout for games, the game in
#    lib/games/lumaphase beside a "data" symlink to the arch-independent data in
#    share/games/lumaphase, the launcher in games.
# Both also carry the desktop entry, the hicolor icons, the AppStream metadata, the manual page
# and the copyright and changelog.
set(LUMA_MAINTAINER "Vexlo <games@example.org>" CACHE STRING "Maintainer of the Debian package")
set(LUMA_HOMEPAGE "https://example.org/lumaphase" CACHE STRING "The game's home page")
set(LUMA_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX expression of the game's licence")
set(LUMA_APPSTREAM_ID "org.example.lumaphase" CACHE STRING "AppStream component id")
set(LUMA_SUMMARY "Turn the mirrors so that a beam of light runs through the whole chain")
set(LUMA_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog's latest entry must name this version; its date is the release date.
file(STRINGS packaging/changelog _luma_changelog)
list(GET _luma_changelog 0 _luma_head)
if(NOT _luma_head MATCHES "^lumaphase \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry is not version ${PROJECT_VERSION}")
endif()
set(_luma_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(_line ${_luma_changelog})
  if(_line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(_day 0${CMAKE_MATCH_1})
    set(_year ${CMAKE_MATCH_3})
    list(FIND _luma_months ${CMAKE_MATCH_2} _month)
    math(EXPR _month "${_month} + 101")  # 1-based, with a leading digit to cut off
    string(SUBSTRING ${_month} 1 2 _month)
    string(LENGTH ${_day} _len)
    math(EXPR _len "${_len} - 2")
    string(SUBSTRING ${_day} ${_len} 2 _day)
    set(LUMA_RELEASE_DATE ${_year}-${_month}-${_day})
    break()
  endif()
endforeach()

# Documents made at build time: the metadata with the version, and the manual page and changelog
# gzipped the way Debian wants them (best compression, no name or time stamp).
set(LUMA_SCREENSHOTS ${LUMA_HOMEPAGE}/screenshots)
configure_file(packaging/lumaphase.metainfo.xml.in
               ${LUMA_PACKAGING_OUT}/${LUMA_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(packaging/lumaphase.6 ${LUMA_PACKAGING_OUT}/lumaphase.6 @ONLY)
set(_luma_gzipped)
foreach(doc ${LUMA_PACKAGING_OUT}/lumaphase.6 ${CMAKE_SOURCE_DIR}/packaging/changelog)
  get_filename_component(_name ${doc} NAME)
  add_custom_command(OUTPUT ${LUMA_PACKAGING_OUT}/${_name}.gz
                     COMMAND gzip -9 -n -c ${doc} > ${LUMA_PACKAGING_OUT}/${_name}.gz
                     DEPENDS ${doc} VERBATIM)
  list(APPEND _luma_gzipped ${LUMA_PACKAGING_OUT}/${_name}.gz)
endforeach()
add_custom_target(luma_docs ALL DEPENDS ${_luma_gzipped})

# Installs one layout as `component`; the directories are relative to the install prefix.
function(luma_install_layout component launcher_dir game_dir data_dir)
  set(opts COMPONENT ${component} ${ARGN})
  # The launcher finds the game relative to itself.
  file(RELATIVE_PATH game_from_launcher /${launcher_dir} /${game_dir}/lumaphase)
  configure_file(packaging/lumaphase.sh.in ${LUMA_PACKAGING_OUT}/${component}/lumaphase @ONLY)
  install(PROGRAMS ${LUMA_PACKAGING_OUT}/${component}/lumaphase DESTINATION ${launcher_dir} ${opts})
  install(TARGETS lumaphase DESTINATION ${game_dir} ${opts})
  install(DIRECTORY ${LUMA_DATA_DIR}/ DESTINATION ${data_dir} ${opts})
  if(NOT data_dir STREQUAL "${game_dir}/data")
    file(RELATIVE_PATH data_link /${game_dir} /${data_dir})
    install(CODE "file(CREATE_LINK ${data_link}
                       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${game_dir}/data\" SYMBOLIC)"
            ${opts})
  endif()
  install(FILES packaging/lumaphase.desktop DESTINATION share/applications ${opts})
  install(FILES ${LUMA_DATA_DIR}/common/VexloLogo.png
          DESTINATION share/icons/hicolor/256x256/apps RENAME lumaphase.png ${opts})
  install(FILES ${LUMA_DATA_DIR}/common/VexloLogo-hd.png
          DESTINATION share/icons/hicolor/512x512/apps RENAME lumaphase.png ${opts})
  install(FILES ${LUMA_PACKAGING_OUT}/${LUMA_APPSTREAM_ID}.metainfo.xml
          DESTINATION share/metainfo ${opts})
  install(FILES ${LUMA_PACKAGING_OUT}/lumaphase.6.gz DESTINATION share/man/man6 ${opts})
  install(FILES packaging/copyright ${LUMA_PACKAGING_OUT}/changelog.gz
          DESTINATION share/doc/lumaphase ${opts})
endfunction()

luma_install_layout(local bin lib/lumaphase lib/lumaphase/data)
luma_install_layout(deb games lib/games/lumaphase share/games/lumaphase EXCLUDE_FROM_ALL)

# ---- The .deb: `cpack -G DEB` in the build directory -----------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumaphase)
set(CPACK_PACKAGE_VENDOR Vexlo)
set(CPACK_PACKAGE_CONTACT ${LUMA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mirror and light-beam puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
    "Walk a small character across the board and turn the mirrors so that a\n"
    "beam of light runs through the whole chain. Once every mirror is lit the\n"
    "beam turns hot and burns the targets, while bugs knock the mirrors out of\n"
    "line. Levels are generated, runs are played against the clock on three\n"
    "difficulties, and the best and latest scores of each are kept.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds every dependency but one: GLFW may come from either of Debian's builds,
# libglfw3 (X11) or libglfw3-wayland (the same library built for Wayland, which conflicts with
# it), as the game looks GLFW's X11 functions up at run time. Its line of shlibs.local (library,
# soname version, dependency) overrides what libglfw3's symbols file would write.
set(CPACK_LUMA_SHLIBS_LOCAL "libglfw 3 libglfw3 (>= 3.3) | libglfw3-wayland (>= 3.3)")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/shlibs_local.cmake)
include(CPack)
