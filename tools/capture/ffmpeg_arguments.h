// The command lines of the ffmpeg runs that make a video: the segments'
// encoders (raw pictures in, H.264 in MP4 out), the soundtrack's encoder
// (16-bit stereo PCM in, AAC in MP4 out) and the join that copies both into
// the one MP4 without encoding anything again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes fps pictures a second from standard input into path with the
// given number of threads (0: ffmpeg's choice).
std::vector<std::string> segmentArguments(const std::string& ffmpeg, int32_t fps, int32_t threads,
                                          const std::string& path);
// Encodes the soundtrack from standard input into path.
std::vector<std::string> soundArguments(const std::string& ffmpeg, const std::string& path);
// Joins the segments a concat list names and the encoded soundtrack into
// path, a streamable MP4.
std::vector<std::string> joinArguments(const std::string& ffmpeg, const std::string& list,
                                       const std::string& sound, const std::string& path);
