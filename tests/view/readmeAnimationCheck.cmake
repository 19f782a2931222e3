# The README's first screen shows docs/images/dragAndFollow.gif: it stays a
# looping animation at the window's size, 550 x 400, and small enough to load
# at once (under 1 MB).
file(SIZE ${GIF} size)
if(NOT size LESS 1048576)
  message(FATAL_ERROR "${GIF} has ${size} bytes, 1 MB or more")
endif()
# The header: GIF89a, then the width and the height, low byte first.
file(READ ${GIF} header LIMIT 10 HEX)
if(NOT header STREQUAL "47494638396126029001")
  message(FATAL_ERROR "${GIF} is no 550 x 400 GIF89a: its header is ${header}")
endif()
# -loop 0 writes the NETSCAPE2.0 block that makes a GIF repeat.
file(STRINGS ${GIF} loop REGEX "NETSCAPE2\\.0" LIMIT_COUNT 1)
if(NOT loop)
  message(FATAL_ERROR "${GIF} does not loop")
endif()
