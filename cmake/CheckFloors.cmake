cmake_minimum_required(VERSION 3.25)
# Refuses an include that runs up the floors: each folder of SRC includes
# only its own folder and the folders below it, in this order from the
# ground up (the same order as the libraries link).
set(floors common scan rtti targets library controls page objects designer app)

set(violations "")
foreach(folder IN LISTS floors)
  list(FIND floors "${folder}" own)
  file(GLOB_RECURSE sources "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([A-Za-z_]+)/.*$" "\\1" target "${line}")
      list(FIND floors "${target}" reached)
      if(reached GREATER own)
        file(RELATIVE_PATH shown "${SRC}" "${source}")
        list(APPEND violations "${shown} includes ${target}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "Includes that run up the floors:\n  ${listed}")
endif()
message(STATUS "Every include stays on its floor or below.")
