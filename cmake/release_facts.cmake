# Who made the intro and what it is for: the Windows executables' version
# resource and the party release's .nfo and file_id.diz take these, and the
# release check reads them from here. The event's name is that of the window
# title; the facts the pages also show (the makers, the competition, when and
# where, what the event offers, the machines it welcomes, both sites, the
# credits) are held to the English pages by a test (release_facts_test).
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
# What the event offers (page 2), three by three as the page shows them.
set(INVTRO_RELEASE_OFFERS "demo competition" "intro competition" "pixel graphics compo"
  "live coding sessions" "talks and workshops" "retro computer expo"
  "sleeping area" "hot meals all day" "fast network")
# The machines it welcomes (page 3) besides every other kind and the
# consoles, and the sound chip it gives special attention.
set(INVTRO_RELEASE_MACHINES spectrum cpc msx c64)
set(INVTRO_RELEASE_SOUND_CHIP sid)
# The font the intro's letters are derived from and its author, as its
# licence (data/glyphs-font-licence.txt, in the zip) names them. The licence
# reserves the font's names: they name the font we started from, never our
# letters.
set(INVTRO_RELEASE_FONT "Leckerli One")
set(INVTRO_RELEASE_FONT_AUTHOR "Gesine Todt")
# The day the release is dated: its year is the copyright's, and the zip's
# entries carry it (SOURCE_DATE_EPOCH, where set, dates them instead).
set(INVTRO_RELEASE_DATE 2026-12-21)
string(SUBSTRING "${INVTRO_RELEASE_DATE}" 0 4 INVTRO_RELEASE_YEAR)
string(REPLACE "." "," INVTRO_RELEASE_VERSION_COMMAS "${INVTRO_RELEASE_VERSION},0")
# The party release (cmake --build build-win32 --target release): the name
# of its zip and videos, the tick its screenshot shows (the makers' name,
# "presents:" and the competition's title, all settled) and the whole
# invitation's tick its screenshot of page 2 shows (when and where, settled).
set(INVTRO_RELEASE_NAME korvane-tolvex-party-01-invitation)
set(INVTRO_RELEASE_SCREENSHOT_TICK 1300)
set(INVTRO_RELEASE_PAGE2_TICK 2550)
# The languages' codes in the names of the whole invitation's executables
# and videos, in the order of the language setting (English, Spanish,
# Catalan).
set(INVTRO_RELEASE_LANGUAGE_CODES en es ca)
