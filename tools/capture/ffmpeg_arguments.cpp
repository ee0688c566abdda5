#include "tools/capture/ffmpeg_arguments.h"

#include "platform/picture_size.h"
#include "tools/capture/soundtrack.h"
#include "tools/capture/yuv_picture.h"

namespace {

// A fast x264 preset, so that the encoders keep up with the render
// processes; the constant quality keeps the thin lines sharp.
const char* const videoPreset = "superfast";

// What every run starts with: quiet but for errors, no questions.
std::vector<std::string> common(const std::string& ffmpeg) {
    return {ffmpeg, "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y"};
}

// A path as ffmpeg's file protocol, so that no name reads as another protocol
// or as an option.
std::string fileUrl(const std::string& path) { return "file:" + path; }

// The picture's size as ffmpeg's -video_size takes it.
std::string videoSize() {
    return std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight);
}

void append(std::vector<std::string>& to, std::initializer_list<std::string> more) {
    to.insert(to.end(), more);
}

}  // namespace

std::vector<std::string> segmentArguments(const std::string& ffmpeg, int32_t fps, int32_t threads,
                                          const std::string& path) {
    std::vector<std::string> arguments = common(ffmpeg);
    // Each segment starts with an instantaneous refresh and references
    // nothing before it (x264 closes its groups of pictures by default), so
    // that the segments join as they are. The pictures are converted with
    // BT.601's matrix into its limited range, and say so, so that players
    // show the white lines as white.
    append(arguments, {
                          "-f",          "rawvideo",  "-pix_fmt",   sentPixelFormat,
                          "-video_size", videoSize(), "-framerate", std::to_string(fps),
                          "-i",          "pipe:0",    "-c:v",       "libx264",
                          "-preset",     videoPreset, "-crf",       "18",
                          "-pix_fmt",    "yuv420p",   "-threads",   std::to_string(threads),
                      });
    append(arguments, {
                          "-colorspace",
                          "smpte170m",
                          "-color_primaries",
                          "smpte170m",
                          "-color_trc",
                          "smpte170m",
                          "-color_range",
                          "tv",
                          "-f",
                          "mp4",
                          fileUrl(path),
                      });
    return arguments;
}

std::vector<std::string> soundArguments(const std::string& ffmpeg, const std::string& path) {
    std::vector<std::string> arguments = common(ffmpeg);
    // ffmpeg's fast AAC coder: at 192 kb/s it loses little to the default
    // one and takes a fraction of its time.
    append(arguments, {
                          "-f",
                          "s16le",
                          "-ar",
                          std::to_string(soundtrackRate),
                          "-ac",
                          "2",
                          "-i",
                          "pipe:0",
                          "-c:a",
                          "aac",
                          "-aac_coder",
                          "fast",
                          "-b:a",
                          "192k",
                          "-f",
                          "mp4",
                          fileUrl(path),
                      });
    return arguments;
}

std::vector<std::string> joinArguments(const std::string& ffmpeg, const std::string& list,
                                       const std::string& sound, const std::string& path) {
    std::vector<std::string> arguments = common(ffmpeg);
    append(arguments, {
                          "-f",
                          "concat",
                          "-i",
                          fileUrl(list),
                          "-i",
                          fileUrl(sound),
                          "-map",
                          "0:v:0",
                          "-map",
                          "1:a:0",
                          "-c",
                          "copy",
                          // the index first, so that a browser plays the file as it arrives
                          "-movflags",
                          "+faststart",
                          "-f",
                          "mp4",
                          fileUrl(path),
                      });
    return arguments;
}
