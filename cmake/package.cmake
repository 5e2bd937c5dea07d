# `cpack` in a build makes hoshifuru_<version>_<arch>.deb, installing into /usr with the program in
# /usr/games. The shared libraries the program links (SDL2 and its ttf library, SQLite, libunibreak,
# fontconfig) become dependencies through dpkg-shlibdeps; SDL_mixer, loaded when a window opens its
# sound, SDL_image, loaded with the first picture, and the CJK font, found at run time through
# fontconfig, are declared by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hoshifuru)
set(CPACK_PACKAGE_VENDOR "The hoshifuru developers")
set(CPACK_PACKAGE_CONTACT "${HOSHI_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese adventure game: find the town where the alien lands")
set(CPACK_PACKAGE_DESCRIPTION "An alien will land in one of nine towns of ミルテカ ホシフル
(Miruteka Hoshifuru). In seven days, each with a daytime and a night, the
player talks with the townspeople, trades items, opens a locked phone, sets
a row of mirrors right and finds out who is lying. The item held when the
alien comes decides which of nine endings plays. The game is in Japanese,
played with the mouse or the keyboard in a portrait window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(HOSHI_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HOSHI_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6), libsdl2-image-2.0-0 (>= 2.6), fonts-noto-cjk")
include(CPack)
