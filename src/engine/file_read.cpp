/*
 * Reads a file in bounded pieces once its status shows a regular file; on failure the bytes are
 * left empty, so an error never comes with partial content.
 */
#include "engine/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

FileBytes readFileCapped(const std::filesystem::path& file, size_t maxBytes) {
    FileBytes out;
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        // Absence can come with or without an error code, so both forms count as missing.
        out.missing = !ec || ec == std::errc::no_such_file_or_directory;
        out.error = out.missing ? "is missing" : "cannot be read: " + ec.message();
        return out;
    }
    if (std::filesystem::is_directory(status)) {
        out.error = "is a folder";
        return out;
    }
    if (!std::filesystem::is_regular_file(status)) {
        out.error = "is not a plain file";
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.error = std::string("cannot be read: ") + std::strerror(errno);
        return out;
    }
    // Read in pieces up to one byte past the cap, so a file that grows while it is read is caught too.
    char buf[64 * 1024];
    while (in && out.bytes.size() <= maxBytes) {
        // With maxBytes 10 and 10 bytes held, this asks for 1 more: a byte arriving proves the
        // file too large, none ends the loop.
        in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, maxBytes + 1 - out.bytes.size())));
        out.bytes.append(buf, static_cast<size_t>(in.gcount()));
    }
    if (out.bytes.size() > maxBytes) {
        out.bytes.clear();
        out.error = "is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (in.bad()) {
        out.bytes.clear();
        out.error = "cannot be read";
    }
    return out;
}
