// xmrender: renders an XM module through the intro's own replayer and mixer
// into a 16-bit stereo WAV file, block by block as the intro plays it, so
// that what the musician hears is what the intro will play.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "audio/output.h"
#include "audio/playback.h"
#include "data/embedded.h"
#include "replay/loader.h"
#include "replay/memfile.h"
#include "replay/reset.h"
#include "replay/row.h"
#include "replay/song.h"
#include "tools/xmrender/ignored_commands.h"
#include "tools/common/pending_file.h"
#include "tools/common/wav_file.h"

namespace {

constexpr int32_t defaultRate = outputRate;
constexpr int32_t minRate = 8000;
constexpr int32_t maxRate = 192000;
constexpr double maxOnceThroughSeconds = 20 * 60;
constexpr double maxSeconds = 60 * 60;
// 268,435,456 bytes, which still fits the int32_t size that loadModule hands to memfileOpen.
constexpr int64_t maxFileBytes = 256 << 20;

const char usage[] =
    "usage: xmrender IN.xm OUT.wav [--seconds S] [--rate HZ]\n"
    "       xmrender --embedded OUT.wav [--seconds S] [--rate HZ]\n"
    "Renders the module once through (at most 20 minutes), or for S seconds,\n"
    "at HZ frames per second (default 44100), as the intro plays it.\n";

// Zero seconds doubles as the mark for a once-through render; parseArguments refuses an explicit
// 0, so the two cannot be confused.
struct Options {
    bool embedded = false;
    std::string input;
    std::string output;
    double seconds = 0;  // 0: once through
    int32_t rate = defaultRate;
};

int badArguments(const char* message) {
    std::fprintf(stderr, "xmrender: %s\n%s", message, usage);
    return 2;
}

// A decimal number: digits with an optional point and exponent, not the
// hexadecimal, infinite or not-a-number values strtod also takes.
bool parseNumber(const char* text, double& value) {
    // The character set shuts out "0x10", "inf" and "nan", but still lets through malformed text
    // such as "1e" or "1-2", which the end pointer catches below.
    if (std::strspn(text, "0123456789.eE+-") != std::strlen(text)) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    // An empty string leaves end at text, trailing characters leave *end nonzero, and a value out
    // of range for a double sets errno, which is why it is cleared first.
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

// 0 to go on, else the exit status.
int parseArguments(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            // Negative so that main can tell a request for help from going on (0) and from an
            // error (2); main turns it into exit status 0.
            return -1;
        }
        if (arg == "--embedded") {
            options.embedded = true;
        } else if (arg == "--seconds" || arg == "--rate") {
            if (i + 1 >= argc) {
                return badArguments((arg + " needs a value").c_str());
            }
            double value = 0;
            // Steps past the value, so "-5" is read as a number and refused by the range check,
            // not taken for an unknown option.
            if (!parseNumber(argv[++i], value)) {
                return badArguments((arg + ": not a number: " + argv[i]).c_str());
            }
            if (arg == "--seconds") {
                if (!(value > 0 && value <= maxSeconds)) {
                    return badArguments("--seconds must lie above 0 and at most 3600");
                }
                options.seconds = value;
            } else {
                // Tests the value, not the spelling: "4.41e4" passes as 44100, while 44100.5 is
                // refused.
                if (value != std::floor(value) || value < minRate || value > maxRate) {
                    return badArguments("--rate must be a whole number from 8000 to 192000");
                }
                options.rate = static_cast<int32_t>(value);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return badArguments(("unknown option " + arg).c_str());
        } else {
            positional.push_back(arg);
        }
    }
    // Counted after the loop, because --embedded may come before or after the file name.
    size_t wanted = options.embedded ? 1 : 2;
    if (positional.size() != wanted) {
        return badArguments(options.embedded ? "--embedded takes one file, OUT.wav"
                                             : "expected IN.xm and OUT.wav");
    }
    if (!options.embedded) {
        options.input = positional[0];
    }
    options.output = positional.back();
    // Needs both final values, as the two options may come in either order. For example, 0.0001
    // seconds at 8000 Hz is 0.8 frames, which would be cut to an empty file.
    if (options.seconds != 0 && options.seconds * options.rate < 1) {
        return badArguments("--seconds must give at least one frame at the rate");
    }
    if (!options.embedded && sameFile(options.input, options.output)) {
        std::fprintf(stderr, "xmrender: %s is the module itself; name another OUT.wav\n",
                     options.output.c_str());
        return 2;
    }
    return 0;
}

// Appends the whole file to bytes. On false, reason holds the text for the message and bytes may
// hold part of the file.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Checked as the data arrives, not from a file size asked beforehand, so a pipe or an
        // endless device is stopped too.
        if (static_cast<int64_t>(bytes.size()) > maxFileBytes) {
            std::fclose(file);
            reason = "larger than 256 MB";
            return false;
        }
    }
    bool failed = std::ferror(file) != 0;
    // Kept before fclose, which may set errno itself.
    int error = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(error);
        return false;
    }
    return true;
}

// Watches the replay for the end of the first time through: the row tick
// that leaves the last order (for restartOrder, or wherever a jump or break
// sends it) or takes an order already played.
struct EndWatch {
    bool visited[256] = {};
    int32_t visitedCount = 0;
    bool ended = false;
    uint64_t endFrame = 0;   // first frame of the tick that would replay an order
    uint64_t tickFrame = 0;  // first frame of the next tick
};

// Global because the tick function receives nothing but the song. Nothing resets it, so it serves
// one render per run.
EndWatch watch;

// Stands in for songTick as the song's tick function. It looks at tick, order and nextOrder before
// songTick runs, while order is still the one being left. In a song of three orders played
// straight through, orders 1 and 2 are marked as they are taken, and the row tick that leaves
// order 2 sets the end.
void watchedTick(Song& song) {
    if (song.tick == 0 && song.nextOrder >= 0 && !watch.ended) {
        if (watch.visited[song.nextOrder] || song.order == song.songLength - 1) {
            watch.ended = true;
            // tickFrame has not been advanced yet, so this is the first frame that does not belong
            // to the first time through.
            watch.endFrame = watch.tickFrame;
        } else {
            watch.visited[song.nextOrder] = true;
            ++watch.visitedCount;
        }
    }
    songTick(song);
    // Added after songTick, so a tick length changed by this tick already counts for it. With 882
    // frames per tick, the third tick starts at frame 1764.
    watch.tickFrame += static_cast<uint64_t>(song.samplesPerTick);
}

// Whether standard error is a terminal, where the progress bar goes.
bool errorsOnTerminal() {
#ifdef __EMSCRIPTEN__
    // The runtime takes its standard streams for terminals always; node knows.
    return EM_ASM_INT({ return require('tty').isatty(2) ? 1 : 0; }) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// The render's bar on a terminal: the share of the song played, in tenths
// of a percent, and the minutes and seconds of sound written.
struct RenderBar {
    bool enabled = false;
    int32_t shown = -1;  // the tenths last drawn
};

void showBar(RenderBar& bar, double fraction, double seconds) {
    if (!bar.enabled) {
        return;
    }
    int32_t permille = static_cast<int32_t>(fraction * 1000);
    if (permille > 1000) {
        permille = 1000;
    }
    if (permille == bar.shown) {
        return;
    }
    bar.shown = permille;
    constexpr int32_t width = 40;
    char cells[width + 1];
    int32_t filled = permille * width / 1000;
    for (int32_t i = 0; i < width; ++i) {
        cells[i] = i < filled ? '#' : '.';
    }
    cells[width] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%% %02d:%02d", cells, permille / 10,
                 static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
    std::fflush(stderr);
}

void endBar(RenderBar& bar) {
    if (bar.enabled && bar.shown >= 0) {
        std::fprintf(stderr, "\r%*s\r", 60, "");
    }
}

// The XM header keeps the name in the 20 bytes from offset 17. This runs before the loader has
// accepted the module, so the size is checked for each byte.
std::string moduleName(const uint8_t* bytes, int32_t size) {
    std::string name;
    for (int32_t i = 17; i < 37 && i < size; ++i) {
        char c = static_cast<char>(bytes[i]);
        if (c == '\0') {
            break;
        }
        // Bytes outside printable ASCII become '?', so control characters in a module do not reach
        // the terminal.
        name += (c >= 32 && c < 127) ? c : '?';
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

// Rounds down to whole milliseconds: 3,000,000 frames at 44100 Hz are 68,027 ms, shown as
// 1:08.027.
std::string duration(uint64_t frames, int32_t rate) {
    uint64_t ms = frames * 1000 / static_cast<uint64_t>(rate);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%03d", static_cast<int>(ms / 60000),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    return text;
}

// Points the memory file at the module (bytes holds a file's) and loads it;
// none after a message.
Song* loadModule(const Options& options, std::vector<uint8_t>& bytes, std::string& name) {
    std::string label = options.embedded ? "embedded song" : options.input;
    std::string reason;
    if (options.embedded) {
        memfileOpenEmbedded();
    } else {
        if (!readFile(options.input, bytes, reason)) {
            std::fprintf(stderr, "xmrender: %s: cannot read: %s\n", label.c_str(), reason.c_str());
            return nullptr;
        }
        // The bytes belong to the caller, so they outlive this function together with the song.
        memfileOpen(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    name = moduleName(memoryFile.moduleBytes, memoryFile.moduleSize);
    std::string truncation;
    Song* song = songLoadCurrent(&reason, &truncation);
    if (song == nullptr) {
        std::fprintf(stderr, "xmrender: %s: cannot load: %s\n", label.c_str(), reason.c_str());
        return nullptr;
    }
    // A truncated module is still rendered; this is a warning, not a failure.
    if (!truncation.empty()) {
        std::fprintf(stderr,
                     "xmrender: warning: %s is truncated: %s; the missing bytes are zeros\n",
                     label.c_str(), truncation.c_str());
    }
    for (const IgnoredCommand& ignored : findIgnoredCommands(*song)) {
        std::fprintf(stderr, "xmrender: warning: %s is ignored; used on %d row%s\n",
                     ignored.name.c_str(), ignored.rows, ignored.rows == 1 ? "" : "s");
    }
    return song;
}

// The frames written so far and where the file ends.
struct Render {
    WavFile& wav;
    bool onceThrough;
    uint64_t limit;  // frames at most
    uint64_t written = 0;

    // Asked again for each block, because the end is found while mixing: until watch.ended is set
    // the answer is the limit. With --seconds the watch is ignored, and the song plays on past its
    // end.
    uint64_t stopFrame() const {
        return onceThrough && watch.ended && watch.endFrame < limit ? watch.endFrame : limit;
    }
    // Block block of the ring, cut where the file ends.
    void writeBlock(const BlockRing& ring, int32_t block) {
        // The block must be mixed already, since its own ticks may set the end. With 8000 frames
        // written, blocks of 1000 and an end at 8400, 400 frames go out.
        uint64_t stop = stopFrame();
        uint64_t frames = static_cast<uint64_t>(ring.blockFrames);
        if (written + frames > stop) {
            // The comparison keeps the unsigned subtraction from wrapping when the end is not past
            // what is written.
            frames = stop > written ? stop - written : 0;
        }
        // Two samples per frame, left and right, hence the factor 2.
        wavWrite(wav, ring.pcm + static_cast<size_t>(block) * ring.blockFrames * 2, frames);
        written += frames;
    }
};

// Plays the song as the intro does into the file; the frames written.
uint64_t renderSong(Song& song, const Options& options, WavFile& wav) {
    audioConfigure(options.rate);
    song.tickFunction = watchedTick;
    watch.visited[0] = true;
    watch.visitedCount = 1;
    bool onceThrough = options.seconds == 0;
    double limitSeconds = onceThrough ? maxOnceThroughSeconds : options.seconds;
    Render render{wav, onceThrough, static_cast<uint64_t>(limitSeconds * options.rate)};
    RenderBar bar;
    bar.enabled = errorsOnTerminal();

    // The start of playback pre-mixes the whole ring, as the intro does;
    // its blocks are the first two seconds of the file.
    replayReset(song);
    playbackPremix(song);
    const BlockRing& ring = audioOutput.ring;
    for (int32_t block = 0; block < ring.blockCount && render.written < render.stopFrame();
         ++block) {
        render.writeBlock(ring, block);
    }
    while (render.written < render.stopFrame()) {
        int32_t block = ring.writeBlock;
        fillBlock();
        render.writeBlock(ring, block);
        double fraction = onceThrough ? static_cast<double>(watch.visitedCount) / song.songLength
                                      : static_cast<double>(render.written) / render.limit;
        showBar(bar, fraction, static_cast<double>(render.written) / options.rate);
    }
    endBar(bar);
    playbackRelease();
    playbackReleasePcm();
    return render.written;
}

// On standard output, or on standard error when the WAV went there.
void printSummary(const std::string& name, const Song& song, const Options& options,
                  uint64_t written) {
    std::FILE* out = sameFile(options.output, "/dev/stdout") ? stderr : stdout;
    std::fprintf(out, "name:        %s\n", name.c_str());
    std::fprintf(out, "channels:    %d\n", song.channelCount);
    std::fprintf(out, "orders:      %d\n", song.songLength);
    std::fprintf(out, "patterns:    %d\n", song.patternCount);
    std::fprintf(out, "instruments: %d\n", song.instrumentCount);
    std::fprintf(out, "frequencies: %s\n",
                 (song.songFlags & linearFrequencies) ? "linear" : "Amiga");
    std::fprintf(out, "panning:     255 is fully left, 0 fully right (trackers show the mirror)\n");
    std::fprintf(out, "duration:    %s%s\n", duration(written, options.rate).c_str(),
                 options.seconds != 0 ? " (as asked)"
                 : watch.ended        ? " (once through)"
                                      : " (20-minute limit; the song did not come back round)");
}

int cannotWrite(const std::string& path) {
    std::fprintf(stderr, "xmrender: %s: cannot write: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

// Exits with 0 on success or help, 1 when the module cannot be loaded or the file cannot be
// written, and 2 for bad arguments.
int main(int argc, char** argv) {
    Options options;
    int status = parseArguments(argc, argv, options);
    if (status != 0) {
        return status < 0 ? 0 : status;
    }
    std::vector<uint8_t> bytes;
    std::string name;
    Song* song = loadModule(options, bytes, name);
    if (song == nullptr) {
        return 1;
    }
    WavFile wav;
    if (!wavCreate(wav, options.output, options.rate)) {
        // Reported before songFree, so errno is still the one left by wavCreate.
        int error = cannotWrite(options.output);
        songFree(song);
        return error;
    }
    // An interrupted render leaves no temporary file.
    removeOnInterrupt(wav.output, -1);
    uint64_t written = renderSong(*song, options, wav);
    const bool finished = wavFinish(wav);
    // Comes after wavFinish, so an interrupt while the file is being completed still cleans up.
    keepOnInterrupt();
    if (!finished) {
        songFree(song);
        return cannotWrite(options.output);
    }
    printSummary(name, *song, options, written);
    songFree(song);
    return 0;
}
