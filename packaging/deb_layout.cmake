# Run by CPack after it has installed the files into its staging folder: Debian keeps games in
# /usr/games, so the game moves there in the package (the tools stay in /usr/bin) and its menu
# entry names it there. The game finds its data the same way from either folder (../share/klotski).
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE game LIST_DIRECTORIES false "${stage}/*/bin/klotski")
foreach(path IN LISTS game)
  get_filename_component(bin "${path}" DIRECTORY)
  get_filename_component(prefix "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${prefix}/games")
  file(RENAME "${path}" "${prefix}/games/klotski")
endforeach()
# Menus start the game by its full path: a desktop session's PATH need not hold /usr/games.
file(GLOB_RECURSE entries LIST_DIRECTORIES false "${stage}/*/share/applications/*.desktop")
foreach(entry IN LISTS entries)
  file(READ "${entry}" text)
  string(REGEX REPLACE "\nExec=klotski" "\nExec=/usr/games/klotski" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()
