// Writes RGBA pixels as a PNG with fast compression: a screenshot should cost a few milliseconds,
// not the 70-130 ms of a default-level encode. The file is larger; any PNG reader opens it.
#pragma once
#include <cstdint>
#include <filesystem>

// `rgba`: rows of width * 4 bytes (R, G, B, A), `pitch` bytes apart. False if the file cannot be written.
bool writeFastPng(const std::filesystem::path& file, const uint8_t* rgba, int width, int height, int pitch);
