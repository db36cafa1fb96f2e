#pragma once

#include <optional>
#include <span>
#include <string>
#include <cstdint>

namespace platform {

// What we can tell about a movie file without decoding it: whether it is in
// the ISO base-media / QuickTime container (top-level boxes "ftyp", "moov",
// "mdat", "wide", "free", "skip" that tile the file), and its duration from
// the movie header box ("moov"/"mvhd").
struct MovieInfo {
    std::optional<double> duration;  // seconds; none without a movie header
};

std::optional<MovieInfo> inspectMovie(std::span<const std::uint8_t> bytes);
std::optional<MovieInfo> inspectMovieFile(const std::string& path);

}  // namespace platform
