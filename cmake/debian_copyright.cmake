# share/doc/hoshifuru/copyright in Debian's machine-readable form, made from LICENSE and the licence
# texts in LICENSES/, so the licence is written down once.
function(_hoshi_license_paragraph name file out)
  file(READ ${file} _text)
  string(REGEX REPLACE "\n+$" "" _text "${_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" _text "${_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" _text "${_text}")
  string(REPLACE "\n" "\n " _text "${_text}")
  set(${out} "License: ${name}\n ${_text}\n" PARENT_SCOPE)
endfunction()

file(READ ${CMAKE_SOURCE_DIR}/LICENSE _summary)
string(REGEX REPLACE "\n+$" "" _summary "${_summary}")
string(REGEX REPLACE "\n\n" "\n.\n" _summary "${_summary}")
string(REPLACE "\n" "\n " _summary "${_summary}")
_hoshi_license_paragraph(Zlib ${CMAKE_SOURCE_DIR}/LICENSES/Zlib.txt _zlib)
_hoshi_license_paragraph(CC-BY-4.0 ${CMAKE_SOURCE_DIR}/LICENSES/CC-BY-4.0.txt _ccby)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSES/Zlib.txt ${CMAKE_SOURCE_DIR}/LICENSES/CC-BY-4.0.txt)

set(_source "")
if(HOSHI_HOMEPAGE)
  set(_source "Source: ${HOSHI_HOMEPAGE}\n")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: hoshifuru
Upstream-Contact: ${HOSHI_CONTACT}
${_source}Comment: ${_summary}

Files: *
Copyright: 2026 The hoshifuru developers
License: Zlib

Files: assets/* packaging/hoshifuru.desktop packaging/*.metainfo.xml.in packaging/hoshifuru.6.in
Copyright: 2026 The hoshifuru developers
License: CC-BY-4.0

Files: src/data/*
Copyright: 2026 The hoshifuru developers
License: Zlib and CC-BY-4.0
Comment: The game's texts in these files are under CC BY 4.0, the code around them under zlib.

${_zlib}
${_ccby}")
