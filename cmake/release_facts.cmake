# Who made the intro and what it is for: the Windows executables' version
# resource and the party release's .nfo and file_id.diz take these. The
# event's name is that of the window title; when and where are those of the
# text pages (English table).
set(INVTRO_RELEASE_VERSION 1.0.0)
set(INVTRO_RELEASE_GROUP korvane)
set(INVTRO_RELEASE_GROUP_SITE www.korvane.example)
set(INVTRO_RELEASE_EVENT "tolvex party 01")
set(INVTRO_RELEASE_COMPETITION "tiny intro coding battle")
set(INVTRO_RELEASE_WHEN "may 14, 15 and 16, 2027")
set(INVTRO_RELEASE_WHERE "santa eulalia")
set(INVTRO_RELEASE_EVENT_SITE www.tinybattle.example)
set(INVTRO_RELEASE_CODE brindle)
set(INVTRO_RELEASE_MUSIC halvard)
set(INVTRO_RELEASE_YEAR 2026)
string(REPLACE "." "," INVTRO_RELEASE_VERSION_COMMAS "${INVTRO_RELEASE_VERSION},0")
# The party release (cmake --build build-win32 --target release): the name
# of its zip and video, and the tick its screenshot shows (the makers'
# name, "presents:" and the competition's title, all settled).
set(INVTRO_RELEASE_NAME korvane-tolvex-party-01-invitation)
set(INVTRO_RELEASE_SCREENSHOT_TICK 1300)
