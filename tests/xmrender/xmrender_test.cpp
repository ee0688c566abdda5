/*
 * Runs the xmrender program as a child process and checks its exit status, what it prints and the
 * WAV files it writes. Each test works in a temporary folder of its own, puts module files there,
 * calls run() and reads the results back with readAll or readWav. The modules come from the
 * embedded song, from a corpus folder or from small drafts the tests build. For whole songs the
 * replayer also runs inside the test process, and the ring it pre-mixes must equal the start of
 * the rendered file. The tests expect status 1 when a module cannot be loaded or an output cannot
 * be written, and status 2 when the command line itself is refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/output.h"
#include "audio/playback.h"
#include "data/embedded.h"
#include "replay/loader.h"
#include "replay/memfile.h"
#include "replay/effects.h"
#include "replay/reset.h"
#include "tests/support/xm_fixture.h"

namespace fs = std::filesystem;

namespace {

using fixture::effectCell;
using fixture::note;
using fixture::noteCell;
using fixture::volumeByte;

// File names inside CORPUS_DIR. A song added here must use linear frequencies and last between 60
// and 180 seconds once through, as the corpus test demands both.
const char* const corpusSongs[] = {"sv_ttt.xm", "milky.xm", "slumberjack.xm"};

// The real songs live outside the repository (INVTRO_XM_CORPUS); the tests
// that need them skip when the folder is absent.
#define SKIP_WITHOUT_CORPUS()          \
    if (!fs::is_directory(CORPUS_DIR)) \
    GTEST_SKIP() << "no XM corpus at '" CORPUS_DIR "' (INVTRO_XM_CORPUS)"

// Reads until end of file, so on a FIFO it blocks until the writer closes. A file that cannot be
// opened gives an empty vector, which callers notice only through their own comparisons.
std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the path held. The stream is flushed and closed on return, so a program started
// next finds the bytes in place.
void writeAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

struct Outcome {
    int status;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// The folder and the program runner the tests share; googletest makes a new object, and so a new
// folder, for each test.
class Xmrender : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // A writable array, since mkdtemp fills in the X's in place.
        char pattern[] = "/tmp/xmrender_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // remove_all deletes symbolic links themselves and does not follow them, so a test may leave a
    // link to a device in the folder.
    void TearDown() override { fs::remove_all(dir); }

    // The arguments reach the shell unquoted: spaces separate them, and a path holding a space or
    // a shell character would break apart. Both streams go to files that the next run overwrites,
    // so what a run printed survives only in its Outcome.
    Outcome run(const std::string& arguments) {
        std::string command = std::string(XMRENDER_PATH) + " " + arguments + " >" +
                              (dir / "stdout").string() + " 2>" + (dir / "stderr").string();
        // Blocks until the program ends and returns a wait status, not an exit status, hence the
        // unpacking below.
        int raw = std::system(command.c_str());
        Outcome result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        auto text = [](const fs::path& p) {
            std::vector<uint8_t> b = readAll(p);
            return std::string(b.begin(), b.end());
        };
        result.out = text(dir / "stdout");
        result.err = text(dir / "stderr");
        return result;
    }
};

// The samples are interleaved left and right, so a file of n frames holds 2n of them.
struct Wav {
    int32_t rate = 0;
    std::vector<int16_t> samples;
};

// Takes the header to be exactly 44 bytes, with the data chunk straight after the format chunk:
// channels at byte 22, rate at 24, bits at 34, data size at 40. A shorter file fails the test and
// comes back with rate 0 and no samples.
Wav readWav(const fs::path& path) {
    std::vector<uint8_t> b = readAll(path);
    Wav wav;
    EXPECT_GE(b.size(), 44u);
    // EXPECT_GE records the failure but goes on, so this return is what keeps the reads below
    // inside the buffer.
    if (b.size() < 44) {
        return wav;
    }
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    uint16_t channels = static_cast<uint16_t>(b[22] | b[23] << 8);
    uint16_t bits = static_cast<uint16_t>(b[34] | b[35] << 8);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    std::memcpy(&wav.rate, b.data() + 24, 4);
    uint32_t dataBytes;
    std::memcpy(&dataBytes, b.data() + 40, 4);
    // The size in the header must match the bytes really there, which catches a header written
    // before the length was known and not filled in afterwards.
    EXPECT_EQ(dataBytes, b.size() - 44);
    wav.samples.resize((b.size() - 44) / 2);
    std::memcpy(wav.samples.data(), b.data() + 44, wav.samples.size() * 2);
    return wav;
}

// The embedded song's module, behind its size word.
std::vector<uint8_t> embeddedModule() {
    // The size is stored lowest byte first and does not count its own four bytes.
    uint32_t size = uint32_t{moduleData[0]} | uint32_t{moduleData[1]} << 8 |
                    uint32_t{moduleData[2]} << 16 | uint32_t{moduleData[3]} << 24;
    return {moduleData + 4, moduleData + 4 + size};
}

// A short module the tests write: one order of tones on two channels.
std::vector<uint8_t> toneModule() {
    fixture::ModuleDraft draft;
    draft.channels = 2;
    // The cut-file test relies on these eight frames being the last bytes of the built module, one
    // byte each.
    draft.instruments.push_back(
        fixture::toneInstrument({0, 60, 100, 60, 0, -60, -100, -60}, 1, 0, 8));
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1);
    fixture::cell(draft, 0, 16, 1) = noteCell(note("G-4"), 1, volumeByte(32));
    return fixture::build(draft);
}

// The ring that the intro's start of playback mixes for a module.
std::vector<int16_t> premixedRing(const std::vector<uint8_t>& module) {
    // The order matters: songLoadCurrent loads the module opened just before, and the output rate
    // and the replayer's state must be set before playbackPremix mixes with them.
    memfileOpen(module.data(), static_cast<int32_t>(module.size()));
    Song* song = songLoadCurrent(nullptr);
    EXPECT_NE(song, nullptr);
    // A function that returns a value cannot use ASSERT, so it leaves by hand. The empty ring then
    // also fails the caller's check for a sample that is not zero.
    if (song == nullptr) {
        return {};
    }
    audioConfigure(44100);
    replayReset(*song);
    playbackPremix(*song);
    const BlockRing& ring = audioOutput.ring;
    // Copied while playback still holds the ring, two samples to a frame; playbackRelease comes
    // only afterwards.
    std::vector<int16_t> pcm(ring.pcm, ring.pcm + static_cast<size_t>(ring.ringFrames) * 2);
    playbackRelease();
    songFree(song);
    return pcm;
}

// Once through a module, checked against the ring the intro pre-mixes.
void expectOnceThroughAsTheIntroStarts(const std::string& name, const Outcome& result,
                                       const fs::path& wavPath, const std::vector<uint8_t>& module,
                                       double minSeconds, double maxSeconds) {
    // A failed ASSERT leaves only this helper; the calling test goes on, in the corpus test with
    // the next song.
    ASSERT_EQ(result.status, 0) << name << ": " << result.err;
    EXPECT_NE(result.out.find("duration:"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("(once through)"), std::string::npos) << result.out;
    Wav wav = readWav(wavPath);
    EXPECT_EQ(wav.rate, 44100);
    // Half the samples are frames: 5292000 samples make 2646000 frames, which is 60 seconds. The
    // bounds are exclusive, so exactly 60 would fail a minimum of 60.
    double seconds = wav.samples.size() / 2 / 44100.0;
    EXPECT_GT(seconds, minSeconds) << name;
    EXPECT_LT(seconds, maxSeconds) << name;

    std::vector<int16_t> ring = premixedRing(module);
    // std::equal below reads as many samples from the render as the ring has, so a shorter render
    // must stop here.
    ASSERT_GE(wav.samples.size(), ring.size());
    EXPECT_TRUE(std::equal(ring.begin(), ring.end(), wav.samples.begin()))
        << name << ": the first two seconds differ from the pre-mixed ring";
    // Without this, two silent results would pass as equal.
    EXPECT_TRUE(std::any_of(ring.begin(), ring.end(), [](int16_t v) { return v != 0; }));
}

TEST_F(Xmrender, RendersTheEmbeddedSongOnceThroughAndStartsAsTheIntroDoes) {
    Outcome result = run("--embedded " + (dir / "out.wav").string());
    EXPECT_NE(result.out.find("frequencies: Amiga"), std::string::npos) << result.out;
    expectOnceThroughAsTheIntroStarts("embedded song", result, dir / "out.wav", embeddedModule(),
                                      60, 600);
}

TEST_F(Xmrender, RendersTheCorpusOnceThroughAndStartsAsTheIntroDoes) {
    // The skip returns from the test body, so it has to stand here and not in a helper.
    SKIP_WITHOUT_CORPUS();
    for (const char* name : corpusSongs) {
        fs::path input = fs::path(CORPUS_DIR) / name;
        ASSERT_TRUE(fs::exists(input)) << input;
        Outcome result = run(input.string() + " " + (dir / "out.wav").string());
        EXPECT_NE(result.out.find("frequencies: linear"), std::string::npos) << result.out;
        expectOnceThroughAsTheIntroStarts(name, result, dir / "out.wav", readAll(input), 60, 180);
    }
}

TEST_F(Xmrender, SecondsAndRate) {
    fs::path input = dir / "tone.xm";
    writeAll(input, toneModule());
    // Options are accepted after, before and between the paths; the two runs here cover all three
    // places.
    ASSERT_EQ(run(input.string() + " " + (dir / "a.wav").string() + " --seconds 3").status, 0);
    EXPECT_EQ(readWav(dir / "a.wav").samples.size(), 3u * 44100 * 2);
    ASSERT_EQ(
        run("--rate 48000 " + input.string() + " --seconds 0.5 " + (dir / "b.wav").string()).status,
        0);
    Wav b = readWav(dir / "b.wav");
    EXPECT_EQ(b.rate, 48000);
    EXPECT_EQ(b.samples.size(), 24000u * 2);
}

TEST_F(Xmrender, ReportsIgnoredCommandsWithTheirRows) {
    fixture::ModuleDraft draft;
    draft.channels = 2;
    draft.instruments.push_back(fixture::toneInstrument({10, 20, 30}));
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1, 0, effectExtended, 0x61);
    fixture::cell(draft, 0, 0, 1) = effectCell(effectExtended, 0x62);  // same row: counted once
    // This cell serves two reports: its effect is the second row with E6x, and its volume byte
    // 0x55 is the one row in 51..5F.
    fixture::cell(draft, 0, 5, 1) = {0, 0, 0x55, effectExtended, 0x60};
    fixture::cell(draft, 0, 9, 0) = effectCell(18, 0x01);  // I, a number no effect has
    writeAll(dir / "fx.xm", fixture::build(draft));
    Outcome result = run((dir / "fx.xm").string() + " " + (dir / "fx.wav").string());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("effect E6x (pattern loop) is ignored; used on 2 rows"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("volume column 51..5F (no command) is ignored; used on 1 row\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("effect Ixx (number 18, unused) is ignored; used on 1 row\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("channels:    2"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("name:        fixture"), std::string::npos) << result.out;
    // One 64-row order at speed 6 and 125 BPM: 384 ticks of 882 frames.
    EXPECT_EQ(readWav(dir / "fx.wav").samples.size(), 384u * 882 * 2);
}

TEST_F(Xmrender, OnceThroughEndsWhereTheSongComesBackRound) {
    // The expected rows count what is played before an order comes round again. In the second case
    // order 0 gives 64 rows and order 1 gives rows 0 to 3, whose last one jumps back, so 68. In
    // the third, order 0 ends after its row 3 and order 2 follows in full, again 68.
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        std::vector<std::pair<int, fixture::Cell>> cells;  // pattern, cell on its row 3
        uint64_t rows;
    } cases[] = {
        {"the last order back to the restart order", {0, 1, 2}, {}, 3 * 64},
        {"a jump back to an order played",
         {0, 1, 2},
         {{1, effectCell(effectPositionJump, 0x00)}},
         64 + 4},
        {"leaving the last order for one never played",
         {0, 1, 2},
         {{0, effectCell(effectPositionJump, 0x02)}},
         4 + 64},
        {"one order", {0}, {}, 64},
    };
    for (const Case& c : cases) {
        fixture::ModuleDraft draft;
        draft.orders = c.orders;
        // All three patterns exist in every case, even when the orders name only the first, so any
        // cell listed above has a pattern to go into.
        draft.patterns.assign(3, fixture::PatternDraft{});
        draft.instruments.push_back(fixture::toneInstrument({10, 20, 30}));
        for (const auto& [pattern, cell] : c.cells) {
            fixture::cell(draft, pattern, 3, 0) = cell;
        }
        writeAll(dir / "end.xm", fixture::build(draft));
        ASSERT_EQ(run((dir / "end.xm").string() + " " + (dir / "end.wav").string()).status, 0)
            << c.name;
        // Rows times 6 ticks times 882 frames times 2 channels: 68 rows make 359856 frames.
        EXPECT_EQ(readWav(dir / "end.wav").samples.size(), c.rows * 6 * 882 * 2) << c.name;
    }
}

TEST_F(Xmrender, RefusesBrokenFilesAndKeepsTheOldOutput) {
    std::vector<uint8_t> song = embeddedModule();
    const std::vector<uint8_t> keep = {'k', 'e', 'e', 'p'};
    // These four bytes stand in the output's place through all the failing runs and must still be
    // there at the end.
    writeAll(dir / "out.wav", keep);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(99);
    // Cut before the tempo, it is no module it can play.
    for (size_t cut : {0, 10, 17, 60, 78}) {
        writeAll(dir / "cut.xm",
                 std::vector<uint8_t>(song.begin(), song.begin() + static_cast<long>(cut)));
        Outcome result = run((dir / "cut.xm").string() + " " + (dir / "out.wav").string());
        EXPECT_EQ(result.status, 1) << "cut at " << cut << ": " << result.err;
        // rfind with position 0 can match only at the start, so this tests for a prefix; the count
        // of newlines below then holds the message to a single line.
        EXPECT_EQ(result.err.rfind("xmrender: " + (dir / "cut.xm").string() + ": cannot load: ", 0),
                  0u)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    for (int i = 0; i < 10; ++i) {
        std::vector<uint8_t> noise(random() % 5000);
        for (uint8_t& b : noise) {
            b = static_cast<uint8_t>(random());
        }
        // Every other round, if the noise is long enough, begins with the module signature, so
        // that refusing it takes more than a look at the first bytes.
        if (i % 2 == 0 && noise.size() > 17) {
            std::memcpy(noise.data(), "Extended Module: ", 17);
        }
        writeAll(dir / "noise.xm", noise);
        EXPECT_EQ(run((dir / "noise.xm").string() + " " + (dir / "out.wav").string()).status, 1);
    }
    EXPECT_EQ(readAll(dir / "out.wav"), keep);
    std::string good = (dir / "tone.xm").string();
    writeAll(good, toneModule());
    Outcome unwritable = run(good + " " + (dir / "no" / "such" / "dir.wav").string());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("dir.wav: cannot write: "), std::string::npos) << unwritable.err;
    // A folder under the output's name cannot be written as a file. The run must fail without
    // printing its summary and leave the folder alone.
    fs::create_directory(dir / "taken.wav");
    Outcome directory = run(good + " " + (dir / "taken.wav").string() + " --seconds 0.1");
    EXPECT_EQ(directory.status, 1);
    EXPECT_NE(directory.err.find("taken.wav: cannot write: "), std::string::npos) << directory.err;
    EXPECT_EQ(directory.out, "") << "a summary of a render that was not written";
    EXPECT_TRUE(fs::is_directory(dir / "taken.wav"));
    fs::remove(dir / "taken.wav");
    Outcome missing = run((dir / "absent.xm").string() + " " + (dir / "out.wav").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.xm: cannot read: "), std::string::npos) << missing.err;
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string file = entry.path().filename().string();
        // The dot at the end of each prefix leaves out.wav itself uncounted and catches only names
        // derived from it.
        leftovers += file.rfind("out.wav.", 0) == 0 || file.rfind("taken.wav.", 0) == 0;
    }
    EXPECT_EQ(leftovers, 0) << "no temporary file stays behind";
}

TEST_F(Xmrender, ACutFilePlaysWhatItHoldsWithOneWarning) {
    std::vector<uint8_t> song = embeddedModule();
    std::mt19937 random(7);
    // 79 bytes is the shortest cut expected to play; the test above has 78 refused. The last entry
    // lacks just one byte.
    std::vector<size_t> cuts = {79, 200, 336, 400, 2000, song.size() / 2, song.size() - 1};
    for (int i = 0; i < 5; ++i) {
        // Gives lengths from 79 up to one byte short of the whole song, so each random cut really
        // is a cut.
        cuts.push_back(79 + random() % (song.size() - 79));
    }
    std::string cut = (dir / "cut.xm").string();
    for (size_t size : cuts) {
        writeAll(cut, std::vector<uint8_t>(song.begin(), song.begin() + static_cast<long>(size)));
        Outcome result = run(cut + " " + (dir / "out.wav").string() + " --seconds 1");
        EXPECT_EQ(result.status, 0) << "cut at " << size << ": " << result.err;
        std::string warning = "xmrender: warning: " + cut +
                              " is truncated: the file ends at byte " + std::to_string(size) +
                              ", inside ";
        EXPECT_EQ(result.err.rfind(warning, 0), 0u) << result.err;
        // One warning only, even when the cut takes away many patterns and samples at once.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // The tone module cut inside its sample of 8 frames plays the 5 it keeps.
    std::vector<uint8_t> tone = toneModule();
    // The sample data ends the file at one byte a frame, so dropping 3 bytes leaves 5 of the 8
    // frames.
    tone.resize(tone.size() - 3);
    writeAll(cut, tone);
    Outcome result = run(cut + " " + (dir / "out.wav").string() + " --seconds 0.5");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("(sample 1 keeps 5 of its 8 frames); the missing bytes are zeros\n"),
              std::string::npos)
        << result.err;
    Wav wav = readWav(dir / "out.wav");
    EXPECT_TRUE(std::any_of(wav.samples.begin(), wav.samples.end(), [](int16_t v) { return v; }));
}

TEST_F(Xmrender, BadArguments) {
    std::string song = (dir / "tone.xm").string();
    writeAll(song, toneModule());
    std::string out = (dir / "o.wav").string();
    // Missing and surplus paths, options without a value, values out of range or not plain
    // decimal, and an unknown option. --embedded brings its own module, so it needs exactly one
    // path: none is an error, and so are two.
    const std::string cases[] = {
        "",
        song,
        song + " " + out + " extra",
        song + " " + out + " --seconds",
        song + " " + out + " --seconds 0",
        song + " " + out + " --seconds -2",
        song + " " + out + " --seconds abc",
        song + " " + out + " --seconds 1e-9",  // not one frame
        song + " " + out + " --seconds 0x10",
        song + " " + out + " --rate 0xAC44",
        song + " " + out + " --rate 100",
        song + " " + out + " --rate 44100.5",
        song + " " + out + " --loud",
        "--embedded",
        "--embedded " + song + " " + out,
    };
    for (const std::string& arguments : cases) {
        Outcome result = run(arguments);
        EXPECT_EQ(result.status, 2) << "'" << arguments << "': " << result.err;
        EXPECT_NE(result.err.find("usage:"), std::string::npos) << arguments;
    }
    // Checked once after all the cases: a refused command line must not even create the output.
    EXPECT_FALSE(fs::exists(dir / "o.wav"));
    EXPECT_EQ(run("--help").status, 0);
}

TEST_F(Xmrender, RefusesToWriteOverItsInput) {
    std::string song = (dir / "tone.xm").string();
    const std::vector<uint8_t> module = toneModule();
    writeAll(song, module);
    // Both links name the module by another path, so comparing the path texts would not find them
    // out; the program has to see that they lead to the same file.
    fs::create_symlink(song, dir / "link.xm");
    fs::create_hard_link(song, dir / "hard.xm");
    for (const std::string& out : {song, (dir / "link.xm").string(), (dir / "hard.xm").string()}) {
        Outcome result = run(song + " " + out + " --seconds 0.1");
        EXPECT_EQ(result.status, 2) << out;
        EXPECT_EQ(result.err, "xmrender: " + out + " is the module itself; name another OUT.wav\n");
        // The module must be unchanged after each refusal, since opening it for writing could
        // already have emptied it.
        EXPECT_EQ(readAll(song), module) << out;
    }
}

// What OUT names is written, not replaced: a FIFO's reader gets the file, a
// link keeps pointing where it did (at a device too), a file keeps its mode.
TEST_F(Xmrender, WritesIntoWhatOutNames) {
    std::string song = (dir / "tone.xm").string();
    writeAll(song, toneModule());
    ASSERT_EQ(run(song + " " + (dir / "plain.wav").string() + " --seconds 0.3").status, 0);
    const std::vector<uint8_t> render = readAll(dir / "plain.wav");
    ASSERT_GT(render.size(), 44u);

    const fs::path fifo = dir / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> heard;
    // Opening a FIFO blocks until its other end is opened too, and run() waits for the program to
    // finish, so the reader needs a thread of its own that is started first.
    std::thread reader([&] { heard = readAll(fifo); });
    Outcome piped = run(song + " " + fifo.string() + " --seconds 0.3");
    reader.join();
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(heard, render) << "what the FIFO's reader got";
    // symlink_status looks at the path itself: a regular file renamed over the FIFO would show
    // here.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));

    writeAll(dir / "kept.wav", {'o', 'l', 'd'});
    // Set explicitly so that the check below can tell a file written in place from a new one made
    // with default permissions.
    fs::permissions(dir / "kept.wav", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("kept.wav", dir / "link.wav");
    // Relative targets resolve from the link's own folder. new.wav does not exist yet: the run
    // must create it through the link and leave the link standing.
    fs::create_symlink("new.wav", dir / "dangling.wav");
    fs::create_symlink("/dev/null", dir / "null.wav");
    for (const char* name : {"link.wav", "dangling.wav", "null.wav"}) {
        Outcome result = run(song + " " + (dir / name).string() + " --seconds 0.3");
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(readAll(dir / "kept.wav"), render);
    EXPECT_EQ(fs::status(dir / "kept.wav").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readAll(dir / "new.wav"), render);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        leftovers += entry.path().filename().string().find(".part-") != std::string::npos;
    }
    EXPECT_EQ(leftovers, 0);
}

// A render stopped by a signal leaves no temporary file: here while it
// waits for a reader of its FIFO, its finished render in the temporary folder.
TEST_F(Xmrender, ASignalRemovesTheTemporaryFile) {
    std::string song = (dir / "tone.xm").string();
    writeAll(song, toneModule());
    const fs::path tmp = dir / "tmp";
    fs::create_directory(tmp);
    const fs::path fifo = dir / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (int signal : {SIGINT, SIGTERM}) {
        // Forked directly instead of going through run(), because the test needs the program's own
        // process id to signal and must carry on while it waits.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Set after the fork, so it changes the child's environment alone.
            setenv("TMPDIR", tmp.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(XMRENDER_PATH, XMRENDER_PATH, song.c_str(), fifo.c_str(), "--seconds", "0.3",
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child at once, so it neither runs the
            // test's exit handlers nor goes on as a second copy of the tests.
            _exit(127);
        }
        // Until the render lies finished in the temporary folder.
        bool waiting = false;
        // Polls every 10 ms, for about 60 seconds at most.
        for (int i = 0; i < 6000 && !waiting; ++i) {
            for (const auto& entry : fs::directory_iterator(tmp)) {
                // 0.3 seconds at 44100 Hz are 13230 frames of 4 bytes, with the 44-byte header
                // 52964 in all. At that size the render is complete, and nobody has opened the
                // FIFO to take it.
                waiting = fs::file_size(entry.path()) == 44 + 13230 * 4;
            }
            if (!waiting) usleep(10000);
        }
        EXPECT_TRUE(waiting) << "no finished render in " << tmp;
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        // The program must catch the signal and exit by itself with 130 for SIGINT or 143 for
        // SIGTERM; being killed by it would fail WIFEXITED.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status;
        // An empty folder also means the next signal's round cannot mistake an old render for its
        // own.
        EXPECT_TRUE(fs::is_empty(tmp)) << "signal " << signal;
    }
}

TEST_F(Xmrender, TheEmbeddedSong) {
    Outcome result = run("--embedded " + (dir / "e.wav").string() + " --seconds 1");
    // Loading the embedded song in this process decides which outcome is right: the program must
    // fail with a message where this load fails, and succeed where it succeeds.
    Song* song = songLoad();
    if (song == nullptr) {
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("xmrender: embedded song: cannot load: "), std::string::npos)
            << result.err;
    } else {
        songFree(song);
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

}  // namespace
