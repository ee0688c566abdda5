/*
 * Turns the command line into CaptureOptions and ends the process with a message on a bad
 * argument. parseCaptureArguments walks the arguments once, handing each option that has a value
 * to takeOption, which stores it and notes most of them in Seen. Rules between options are checked
 * after the walk, so their order on the line is free. Tick limits wait for checkCaptureTicks, as
 * they depend on the length of the run chosen.
 */
#include "tools/capture/options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/intro.h"

// options.h declares it extern, which gives this const array the external linkage that use from
// other sources needs.
const char captureUsage[] =
    "usage: invtro-capture --ticks T1,T2,... --out DIR [--language N] [--antialias 0|1]\n"
    "                      [--all-pages]\n"
    "       invtro-capture --video OUT.mp4 [--fps N] [--jobs J] [--encoders E] [--language N]\n"
    "                      [--antialias 0|1] [--all-pages]\n"
    "       invtro-capture --frames DIR [--fps N] [--jobs J] [--language N] [--antialias 0|1]\n"
    "                      [--all-pages]\n"
    "--video encodes the whole run (2000 ticks, 28.57 s) at N frames per second (default 60)\n"
    "with its soundtrack into an MP4 through ffmpeg; --frames writes DIR/frame-NNNNN.png and\n"
    "DIR/soundtrack.wav instead. J render processes (default: one per core); E ffmpeg\n"
    "processes encode consecutive parts of the video side by side (default: one per three\n"
    "cores). DIR of --frames must hold no frames or soundtrack of another run; a run that\n"
    "fails leaves it as it was. --language: 0 English, 1 Spanish, 2 Catalan (default: as\n"
    "built); any other number applies no language table, and the texts show their keys.\n"
    "--all-pages: the whole invitation instead, pages 1 to 5 one after another\n"
    "(about three minutes), every letter drawn, as the intro built with INVTRO_ALL_PAGES\n"
    "shows it.\n";

namespace {

[[noreturn]] void badArguments(const std::string& message) {
    std::fprintf(stderr, "invtro-capture: %s (try --help)\n", message.c_str());
    std::exit(2);
}

// The whole text must be one decimal int32_t: -3 passes, while an empty text, 12x, +5 and a number
// too large fail.
bool parseInt(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<int32_t> parseTicks(std::string_view list) {
    std::vector<int32_t> ticks;
    // Takes one item per pass, keeping order and duplicates: 0,70 gives 0 and 70. A trailing comma
    // leaves an empty last item, which parseInt refuses.
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        int32_t tick;
        if (!parseInt(item, tick)) badArguments("bad tick '" + std::string(item) + "' in --ticks");
        ticks.push_back(tick);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return ticks;
}

int32_t parseRange(std::string_view option, std::string_view value, int32_t low, int32_t high) {
    int32_t number;
    // number may be unset when parseInt fails, so that test stands first; both limits are
    // themselves allowed.
    if (!parseInt(value, number) || number < low || number > high) {
        badArguments(std::string(option) + " takes a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not '" + std::string(value) + "'");
    }
    return number;
}

// Tells which options were given, as the values cannot: --fps 60 equals the default, yet must be
// refused beside --ticks.
struct Seen {
    int32_t modes = 0;
    bool out = false;
    bool fps = false;
    bool jobs = false;
    bool encoders = false;
};

void takeOption(std::string_view arg, std::string_view value, CaptureOptions& options, Seen& seen) {
    if (arg == "--ticks" || arg == "--video" || arg == "--frames") {
        // Counted, not flagged, so that two modes, or the same one twice, are noticed.
        seen.modes += 1;
        if (arg == "--ticks") {
            options.mode = CaptureMode::stills;
            options.ticks = parseTicks(value);
            return;
        }
        if (value.empty()) badArguments(std::string(arg) + " needs a file or directory");
        options.mode = arg == "--video" ? CaptureMode::video : CaptureMode::frames;
        // --out fills the same field; the checks after the walk keep the two from being combined.
        options.output = value;
    } else if (arg == "--out") {
        if (value.empty()) badArguments("--out needs a directory");
        seen.out = true;
        options.output = value;
    } else if (arg == "--fps") {
        seen.fps = true;
        options.fps = parseRange(arg, value, 1, maxFps);
    } else if (arg == "--jobs") {
        seen.jobs = true;
        options.jobs = parseRange(arg, value, 1, maxJobs);
    } else if (arg == "--encoders") {
        seen.encoders = true;
        options.encoders = parseRange(arg, value, 1, maxEncoders);
    } else if (arg == "--language") {
        if (!parseInt(value, options.language))
            badArguments("bad --language '" + std::string(value) + "'");
    } else {
        // Only --antialias is left here, since the caller has refused unknown names.
        options.antialias = parseRange(arg, value, 0, 1);
    }
}

}  // namespace

void parseCaptureArguments(int argc, char** argv, CaptureOptions& options) {
    Seen seen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(captureUsage, stdout);
            std::exit(0);
        }
        if (arg == "--all-pages") {
            options.allPages = 1;
            continue;
        }
        if (arg != "--ticks" && arg != "--out" && arg != "--video" && arg != "--frames" &&
            arg != "--fps" && arg != "--jobs" && arg != "--encoders" && arg != "--language" &&
            arg != "--antialias") {
            badArguments("unknown argument '" + std::string(arg) + "'");
        }
        if (i + 1 >= argc) badArguments(std::string(arg) + " needs a value");
        // The next argument is taken as the value whatever it looks like: --out --fps names a
        // directory --fps.
        takeOption(arg, argv[++i], options, seen);
    }
    if (seen.modes == 0) badArguments("one of --ticks, --video or --frames is required");
    if (seen.modes > 1) badArguments("--ticks, --video and --frames exclude each other");
    // mode can be relied on only once exactly one mode option was seen; before that it may be just
    // the default, stills.
    const bool stills = options.mode == CaptureMode::stills;
    if (stills && !seen.out) badArguments("--ticks needs --out");
    if (!stills && seen.out) badArguments("--out goes with --ticks only");
    if (stills && (seen.fps || seen.jobs))
        badArguments("--fps and --jobs go with --video or --frames");
    if (options.mode != CaptureMode::video && seen.encoders)
        badArguments("--encoders goes with --video only");
}

// A limit of 2000 lets ticks 0 to 1999 through; in the other modes the list stays empty and
// nothing is checked.
void checkCaptureTicks(const CaptureOptions& options) {
    const int32_t limit = runLength();
    for (int32_t tick : options.ticks) {
        if (tick < 0 || tick >= limit) {
            badArguments("tick " + std::to_string(tick) + " is outside the run's ticks 0.." +
                         std::to_string(limit - 1));
        }
    }
}
