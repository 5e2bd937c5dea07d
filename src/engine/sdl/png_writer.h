// Writes RGBA pixels as a PNG with fast compression: a screenshot should cost a few milliseconds,
// not the 70-130 ms of a default-level encode. The file is larger; any PNG reader opens it.
#pragma once
#include <cstdint>
#include <filesystem>

// The byte order of the pixels given: R, G, B, A, or B, G, R, A (a little-endian ARGB8888 frame, written
// as it stands with no converted copy).
enum class PixelOrder { Rgba, Bgra };

// `pixels`: rows of width * 4 bytes, `pitch` bytes apart. False if the file cannot be written.
// `opaque` writes every alpha as 255: a frame is opaque, whatever its blends left in the alpha bytes.
bool writeFastPng(const std::filesystem::path& file, const uint8_t* pixels, int width, int height, int pitch,
                  PixelOrder order = PixelOrder::Rgba, bool opaque = false);
