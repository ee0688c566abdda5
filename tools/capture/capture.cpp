// invtro-capture: renders chosen ticks of the intro into PNG files, offscreen,
// through the intro's own start-up and frame code.
//
//   invtro-capture --ticks 0,157,1000 --out DIR [--language N] [--antialias 0|1]
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/offscreen/offscreen_control.h"
#include "shell/intro.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"
#include "tools/common/png_file.h"

namespace {

const char usage[] =
    "usage: invtro-capture --ticks T1,T2,... --out DIR [--language N] [--antialias 0|1]\n";

[[noreturn]] void badArguments(const std::string& message) {
    std::fprintf(stderr, "invtro-capture: %s (try --help)\n", message.c_str());
    std::exit(2);
}

bool parseInt(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<int32_t> parseTicks(std::string_view list) {
    std::vector<int32_t> ticks;
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        int32_t tick;
        if (!parseInt(item, tick)) badArguments("bad tick '" + std::string(item) + "' in --ticks");
        if (tick < 0 || tick >= runTickLimit) {
            badArguments("tick " + std::string(item) + " is outside the run's ticks 0.." +
                         std::to_string(runTickLimit - 1));
        }
        ticks.push_back(tick);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return ticks;
}

}  // namespace

int main(int argc, char** argv) {
    settings = builtSettings;
    std::vector<int32_t> ticks;
    std::string outDir;
    bool haveTicks = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg != "--ticks" && arg != "--out" && arg != "--language" && arg != "--antialias") {
            badArguments("unknown argument '" + std::string(arg) + "'");
        }
        if (i + 1 >= argc) badArguments(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        if (arg == "--ticks") {
            ticks = parseTicks(value);
            haveTicks = true;
        } else if (arg == "--out") {
            if (value.empty()) badArguments("--out needs a directory");
            outDir = value;
        } else if (arg == "--language") {
            if (!parseInt(value, settings.language))
                badArguments("bad --language '" + std::string(value) + "'");
        } else {
            int32_t flag;
            if (!parseInt(value, flag) || (flag != 0 && flag != 1)) {
                badArguments("--antialias takes 0 or 1, not '" + std::string(value) + "'");
            }
            settings.antialias = flag;
        }
    }
    if (!haveTicks) badArguments("--ticks is required");
    if (outDir.empty()) badArguments("--out is required");

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "invtro-capture: cannot create %s: %s\n", outDir.c_str(),
                     error.message().c_str());
        return 1;
    }

    // The intro's start-up, silent and windowed on the offscreen context.
    settings.sound = 0;
    settings.fullScreen = 0;
    std::srand(tickClockStart());
    startupBeforeWindow();
    static int instanceMarker;
    createMainWindow(&instanceMarker);
    startupAfterWindow();

    for (int32_t tick : ticks) {
        currentPage = 1;
        tickClock.pageTicks = tick;
        tickClock.totalTicks = tick;
        drawFrame(mainDeviceContext, 1);
        char name[32];
        std::snprintf(name, sizeof name, "tick-%04d.png", tick);
        const std::filesystem::path path = std::filesystem::path(outDir) / name;
        if (!writeRgbPng(path.c_str(), pictureWidth, pictureHeight,
                         offscreen::readPixels().data())) {
            std::fprintf(stderr, "invtro-capture: cannot write %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    releaseAssets();
    return 0;
}
