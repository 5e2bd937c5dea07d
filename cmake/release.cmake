# The release: who makes the game, where players find it, and this version's date. Set here once
# (or with -D at configure time) and used by the game's settings, the package, the desktop entry, the
# metainfo, the manual page and the web page.
#
# A link left empty is not configured, and the game shows no button for it: the review, other-apps
# and maker-page buttons appear only where a real page is named. Unconfigured, the privacy button opens
# the privacy policy shipped with the game (privacy.html among its data, and a page of the web build),
# and the share text carries the home page, or on the web the page's own address.

# The version's date is the first line of NEWS, "hoshifuru VERSION (YYYY-MM-DD)": a release is one
# edit there (and project()'s VERSION); the build refuses a NEWS that opens with another version.
file(STRINGS ${CMAKE_SOURCE_DIR}/NEWS _news_head LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/NEWS)
if(NOT _news_head MATCHES "^hoshifuru ([0-9.]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "NEWS must open with \"hoshifuru VERSION (YYYY-MM-DD)\", not \"${_news_head}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS opens with ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: give them one version")
endif()
set(HOSHI_RELEASE_DATE ${CMAKE_MATCH_2})

# Every release in NEWS, newest first, for the metainfo's <releases>.
file(STRINGS ${CMAKE_SOURCE_DIR}/NEWS _news_heads REGEX "^hoshifuru [0-9.]+ \\([0-9-]+\\)$")
set(HOSHI_METAINFO_RELEASES "")
foreach(_head IN LISTS _news_heads)
  string(REGEX REPLACE "^hoshifuru ([0-9.]+) \\(([0-9-]+)\\)$" "    <release version=\"\\1\" date=\"\\2\"/>" _line "${_head}")
  string(APPEND HOSHI_METAINFO_RELEASES "${_line}\n")
endforeach()
string(REGEX REPLACE "\n$" "" HOSHI_METAINFO_RELEASES "${HOSHI_METAINFO_RELEASES}")

set(HOSHI_DOMAIN "hoshifuru.jp" CACHE STRING
    "The studio's internet domain: the AppStream id and the maintainer's address are made from it")
set(HOSHI_APP_ID "" CACHE STRING "The AppStream id (empty: the domain reversed, then .hoshifuru)")
set(HOSHI_CONTACT "" CACHE STRING
    "The package's maintainer and the upstream contact, \"Name <address>\" (empty: hoshifuru@ the domain)")
if(NOT HOSHI_APP_ID)
  string(REPLACE "." ";" _labels "${HOSHI_DOMAIN}")
  list(REVERSE _labels)
  list(JOIN _labels "." HOSHI_APP_ID)
  string(APPEND HOSHI_APP_ID ".hoshifuru")
endif()
if(NOT HOSHI_CONTACT)
  set(HOSHI_CONTACT "The hoshifuru developers <hoshifuru@${HOSHI_DOMAIN}>")
endif()
set(HOSHI_HOMEPAGE "" CACHE STRING "The game's home page (empty: none is named anywhere)")
set(HOSHI_SHARE_LINK "" CACHE STRING
    "The link a share carries (empty: the home page; on the web the page's own address)")
set(HOSHI_URL_PRIVACY "" CACHE STRING "A privacy policy on the web (empty: the one shipped with the game)")
set(HOSHI_URL_REVIEW "" CACHE STRING "This game's page in a phone store, once published (empty: no review button)")
set(HOSHI_URL_OTHER_APP "" CACHE STRING "The studio's other games in a store (empty: no such button)")
set(HOSHI_URL_MAKER_PAGE "" CACHE STRING "The studio's page (empty: the home page, if any)")
foreach(_link HOSHI_SHARE_LINK HOSHI_URL_MAKER_PAGE)
  if(NOT ${_link})
    set(${_link} "${HOSHI_HOMEPAGE}")
  endif()
endforeach()
