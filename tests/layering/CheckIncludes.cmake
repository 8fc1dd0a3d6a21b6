# Includes point downward only. Run as a test:
#   cmake -DSRC=<repository>/src -P CheckIncludes.cmake
# Every rule names the files it covers and the include paths (of this repository, in quotes)
# that they may not use; each breach is listed with its file and line, and the test fails.
#
#   engine/math   the bottom layer: includes nothing of the engine outside engine/math
#   engine/async  stands on math only: the frame loop it needs is the FrameLoop interface
#   engine/       knows no part of the game
#   everything    nothing outside app/ includes app/
if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<repository>/src -P CheckIncludes.cmake")
endif()

set(game_folders util assets net sdk config launch npc presentation armory inspect app)
string(JOIN "|" game_pattern ${game_folders})

# rule(<name> <folder under SRC, "" for all> <regex of forbidden paths> [ALLOW <regex>] [SKIP <folder>])
set(breaches "")
function(rule name folder forbidden)
  cmake_parse_arguments(ARG "" "ALLOW;SKIP" "" ${ARGN})
  if(folder)
    set(root "${SRC}/${folder}")
  else()
    set(root "${SRC}")
  endif()
  file(GLOB_RECURSE files "${root}/*.h" "${root}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH where "${SRC}" "${file}")
    if(ARG_SKIP AND where MATCHES "^${ARG_SKIP}/")
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
      if(path MATCHES "${forbidden}" AND NOT (ARG_ALLOW AND path MATCHES "${ARG_ALLOW}"))
        string(APPEND breaches "  ${where} includes \"${path}\" (${name})\n")
      endif()
    endforeach()
  endforeach()
  set(breaches "${breaches}" PARENT_SCOPE)
endfunction()

rule("engine/math includes only engine/math" engine/math "^engine/" ALLOW "^engine/math/")
rule("engine/async includes only engine/async and engine/math" engine/async "^engine/" ALLOW "^engine/(async|math)/")
rule("the engine knows no part of the game" engine "^(${game_pattern})/")
rule("nothing outside app/ includes app/" "" "^app/" SKIP app)

if(breaches)
  message(FATAL_ERROR "Includes that point upward:\n${breaches}")
endif()
message(STATUS "includes point downward")
