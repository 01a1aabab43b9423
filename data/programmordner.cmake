# Copies the files of QUELLE into the folder ZIEL of the program folder. A file
# already there with the same content is left alone, so that a build does not
# rewrite the query files under a program that is running and reads them
# anew when their time stamp changes; a changed file is written beside and
# renamed over the old one, so that a reader sees the old or the new content,
# never a half-written file.
if(NOT QUELLE OR NOT ZIEL)
  message(FATAL_ERROR "programmordner.cmake: QUELLE and ZIEL must be set")
endif()
file(MAKE_DIRECTORY "${ZIEL}")
file(GLOB namen LIST_DIRECTORIES false RELATIVE "${QUELLE}" "${QUELLE}/*")
foreach(name IN LISTS namen)
  set(ziel "${ZIEL}/${name}")
  if(EXISTS "${ziel}")
    file(SHA256 "${QUELLE}/${name}" neu)
    file(SHA256 "${ziel}" alt)
    if(neu STREQUAL alt)
      continue()
    endif()
  endif()
  file(COPY_FILE "${QUELLE}/${name}" "${ZIEL}/.${name}.neu")
  file(RENAME "${ZIEL}/.${name}.neu" "${ziel}")
endforeach()
