// A whole file read into memory, bounded: a folder, a link to /dev/zero or a file far larger than any
// of ours gives a reason to name, never an exception or a buffer that grows until memory runs out.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

struct FileBytes {
    std::string bytes;
    std::string error;  // empty when read whole: "is missing", "is a folder", "is larger than ..."
    bool missing = false;  // no such file (the one error some callers take as "use the defaults")
    bool ok() const { return error.empty(); }
};

FileBytes readFileCapped(const std::filesystem::path& file, size_t maxBytes);
