// A tiny tmpfs mounted over a folder for one test, to meet a full disk for real; unmounted at the end.
// Mounting needs root: where it fails, the test is skipped, saying why.
#pragma once
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

struct SmallDisk {
    std::filesystem::path dir;
    std::string error;  // empty once mounted

    SmallDisk(std::filesystem::path folder, const char* size) : dir(std::move(folder)) {
        if (mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
            error = std::string("cannot mount a small tmpfs here (needs root): ") + std::strerror(errno);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (error.empty()) umount2(dir.c_str(), MNT_DETACH);
    }
};
