/*
 * Keeps finished rasters as files, one each, named by a hash of the content, the size asked, the
 * variant and the library that drew them. find() checks a file's header, read() its pixels, and
 * load() does both into a new surface; a file that fails a check is deleted and counts as a miss.
 * storeLater() queues surfaces for one writer thread, which shares write() with store(). `mutex_`
 * guards the byte count and `queueMutex_` the queue and the written surfaces. When the count
 * passes the cap, trim() deletes the files longest unused.
 */
#include "engine/sdl/raster_disk_cache.h"

#include <SDL_ttf.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/sdl/image_lib.h"

namespace {

constexpr char kMagic[8] = {'H', 'O', 'S', 'H', 'I', 'R', 'A', 'S'};
constexpr uint32_t kFormat = 1;  // bump when the file layout or the way pictures are rasterised changes
constexpr const char* kSuffix = ".raster";

// Written to the file as it lies in memory, 40 bytes with no gaps between the fields, then the
// pixel rows without padding. A 100 x 50 raster makes a file of 40 + 20000 bytes.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t pixelFormat;
    uint32_t w, h;
    uint64_t key;
    uint32_t crc;
    uint32_t headerCrc;  // of the fields above: a size is trusted only once it checks out
};

// Takes a copy so that the checksum field can be zeroed: the sum comes out the same when writing,
// before the field is filled, and when reading, after.
uint32_t headerCrc(Header hd) {
    hd.headerCrc = 0;
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(&hd), sizeof hd));
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

// FNV-1a: xor in a byte, then multiply by the 64-bit prime. Passing one result as the next call's
// `h` goes on with the same hash, as key() does to join its parts.
uint64_t hash64(const void* data, size_t n, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

// What made a file's pixels: SDL_ttf a label's, SDL_image a picture's (asked only when a picture is,
// so that a launch that draws labels alone does not load it).
const std::string& RasterDiskCache::maker(const std::string& variant) {
    // `kFormat` is part of the text, so raising it changes the file names as well as failing the
    // header check.
    auto text = [](const SDL_version* v) {
        return std::to_string(kFormat) + "/" + std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
               std::to_string(v->patch);
    };
    static const std::string labels = "ttf " + text(TTF_Linked_Version());
    if (variant == "label") return labels;
    // Built on the first call for a variant other than "label", then kept for the life of the
    // process.
    static const std::string pictures = [&] {
        const ImageFunctions* img = imageLib();
        return img ? text(img->linkedVersion()) : std::string("none");
    }();
    return pictures;
}

RasterDiskCache::RasterDiskCache(std::filesystem::path dir, uint64_t capBytes) : dir_(std::move(dir)), cap_(capBytes) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // When the folder cannot be made or is not a directory, find() and both stores do nothing.
    usable_ = !ec && std::filesystem::is_directory(dir_, ec);
    if (!usable_) return;
    // Counts what earlier runs left. Temporary names end in ".raster.tmp" and a thread number, so
    // their extension is not `kSuffix` and they are removed here.
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        std::error_code fe;
        // A temporary file left by a run that ended mid-write is never renamed into place.
        if (e.path().extension() != kSuffix) std::filesystem::remove(e.path(), fe);
        else bytes_ += e.file_size(fe);
    }
    trim();
}

RasterDiskCache::~RasterDiskCache() {
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;
        // The writer may go on starting queued writes for 150 ms; a write already begun is
        // finished. The rest is dropped and will have to be drawn again.
        closeBy_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    }
    queued_.notify_one();
    if (writer_.joinable()) writer_.join();
    // After the join, so that surfaces the writer has just handed back are freed too.
    freeWritten();
}

// Hashes the size asked, not the raster's own, which may differ by a pixel; find() and the stores
// must be given the same `w` and `h`. A new library version gives new keys, so files from the old
// one are no longer found and in time are trimmed.
uint64_t RasterDiskCache::key(uint64_t contentHash, int w, int h, const std::string& variant) const {
    uint64_t k = hash64(&contentHash, sizeof contentHash);
    k = hash64(&w, sizeof w, k);
    k = hash64(&h, sizeof h, k);
    k = hash64(variant.data(), variant.size(), k);
    const std::string& made = maker(variant);
    return hash64(made.data(), made.size(), k);
}

std::filesystem::path RasterDiskCache::file(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return dir_ / (std::string(name) + kSuffix);
}

// Reads the header only; the pixels wait for read(). For 100 x 50 asked, a 101 x 51 raster passes
// and a 102 x 50 one is deleted. `tallest` lets the height go beyond `h`.
std::optional<RasterDiskCache::Hit> RasterDiskCache::find(uint64_t contentHash, int w, int h, const std::string& variant,
                                                          int tallest) {
    if (!usable_ || w <= 0 || h <= 0) return std::nullopt;
    uint64_t k = key(contentHash, w, h, variant);
    Hit hit;
    hit.path = file(k);
    File f(std::fopen(hit.path.c_str(), "rb"), std::fclose);
    if (!f) return std::nullopt;
    Header hd{};
    struct stat st {};
    // Nothing is allocated for a file until its header checks out and its size is the one the header
    // gives, within the size asked (a raster may be a pixel over it, stored as it came) and the budget.
    bool ok = std::fread(&hd, sizeof hd, 1, f.get()) == 1 && std::memcmp(hd.magic, kMagic, sizeof kMagic) == 0 &&
              hd.format == kFormat && hd.key == k && hd.headerCrc == headerCrc(hd) && hd.w > 0 && hd.h > 0 &&
              hd.w <= static_cast<uint32_t>(w) + 1 && hd.h <= static_cast<uint32_t>(std::max(h, tallest)) + 1 &&
              SDL_BITSPERPIXEL(hd.pixelFormat) == 32 && SDL_BYTESPERPIXEL(hd.pixelFormat) == 4;
    // In 64 bits, since width times height times 4 can pass 32.
    const uint64_t bytes = uint64_t{hd.w} * hd.h * 4;
    ok = ok && bytes <= cap_ && fstat(fileno(f.get()), &st) == 0 &&
         static_cast<uint64_t>(st.st_size) == sizeof hd + bytes;
    if (!ok) {
        // Closed before the file is deleted.
        f.reset();
        discard(hit.path);
        return std::nullopt;
    }
    hit.w = static_cast<int>(hd.w);
    hit.h = static_cast<int>(hd.h);
    hit.format = hd.pixelFormat;
    hit.crc = hd.crc;
    return hit;
}

// Opens the file anew, so calls share no file position. On failure `pixels` may be partly
// overwritten and must not be shown.
bool RasterDiskCache::read(const Hit& hit, void* pixels, int pitch) {
    File f(std::fopen(hit.path.c_str(), "rb"), std::fclose);
    bool ok = f && std::fseek(f.get(), static_cast<long>(sizeof(Header)), SEEK_SET) == 0;
    const size_t row = static_cast<size_t>(hit.w) * 4;
    uLong crc = crc32(0, nullptr, 0);
    // At 100 pixels wide a row is 400 bytes: a pitch of 400 takes the single read, a pitch of 512
    // goes row by row. The checksum leaves the padding out either way, as write() does.
    if (static_cast<size_t>(pitch) == row) {
        // Rows without gaps: in one read, straight from the file into the pixels.
        const size_t all = row * static_cast<size_t>(hit.h);
        ok = ok && std::fread(pixels, 1, all, f.get()) == all;
        if (ok) crc = crc32_z(crc, static_cast<const Bytef*>(pixels), all);
    } else {
        for (int y = 0; y < hit.h && ok; ++y) {
            auto* dst = static_cast<Bytef*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            ok = std::fread(dst, 1, row, f.get()) == row;
            crc = crc32(crc, dst, static_cast<uInt>(row));
        }
    }
    // The end of the file must follow at once: a longer file is refused like a short one.
    ok = ok && crc == hit.crc && std::fgetc(f.get()) == EOF;
    f.reset();
    if (!ok) {
        discard(hit.path);
        return false;
    }
    std::error_code ec;
    // Marks the file as just used, which is what trim() sorts by. If the time cannot be set, the
    // read still counts.
    std::filesystem::last_write_time(hit.path, std::filesystem::file_time_type::clock::now(), ec);
    return true;
}

// Takes `mutex_`, so it must not be called with that held. The subtraction is capped at `bytes_`,
// which is unsigned and would wrap below zero.
void RasterDiskCache::discard(const std::filesystem::path& path) {
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(path, ec);
    if (std::filesystem::remove(path, ec)) {
        std::lock_guard lock(mutex_);
        bytes_ -= std::min(bytes_, ec ? 0 : size);
    }
}

SDL_Surface* RasterDiskCache::load(uint64_t contentHash, int w, int h, const std::string& variant) {
    std::optional<Hit> hit = find(contentHash, w, h, variant);
    if (!hit) return nullptr;
    // Made in the size and pixel format of the file, which need not be those asked. The caller
    // owns the surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, hit->w, hit->h, 32, hit->format);
    if (!s) return nullptr;
    if (!read(*hit, s->pixels, s->pitch)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

void RasterDiskCache::store(uint64_t contentHash, int w, int h, const std::string& variant, SDL_Surface* s) {
    // Only 4-byte pixels are stored, the one depth find() accepts. The surface stays the caller's.
    if (!usable_ || !s || s->format->BytesPerPixel != 4) return;
    write(key(contentHash, w, h, variant), s->format->format, s->w, s->h, s->pixels, static_cast<size_t>(s->pitch));
}

void RasterDiskCache::write(uint64_t k, Uint32 pixelFormat, int w, int h, const void* pixels, size_t pitch) {
    std::filesystem::path path = file(k);
    std::filesystem::path tmp = path;
    // The thread number keeps two threads that write the same key out of each other's temporary
    // file.
    tmp += ".tmp" + std::to_string(SDL_ThreadID());
    const size_t row = static_cast<size_t>(w) * 4;
    auto rowAt = [&](int y) { return static_cast<const Bytef*>(pixels) + static_cast<size_t>(y) * pitch; };
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.format = kFormat;
    hd.pixelFormat = pixelFormat;
    hd.w = static_cast<uint32_t>(w);
    hd.h = static_cast<uint32_t>(h);
    hd.key = k;
    uLong crc = crc32(0, nullptr, 0);
    // Row by row, so that padding bytes between rows never reach the checksum or the file.
    for (int y = 0; y < h; ++y) crc = crc32(crc, rowAt(y), static_cast<uInt>(row));
    hd.crc = static_cast<uint32_t>(crc);
    hd.headerCrc = headerCrc(hd);
    bool ok = false;
    {
        File f(std::fopen(tmp.c_str(), "wb"), std::fclose);
        if (!f) return;
        ok = std::fwrite(&hd, sizeof hd, 1, f.get()) == 1;
        for (int y = 0; y < h && ok; ++y) ok = std::fwrite(rowAt(y), 1, row, f.get()) == row;
        // Closed by hand because buffered bytes may fail to reach the disk only at this point; a
        // full disk must not pass for a good file.
        ok = ok && std::fclose(f.release()) == 0;
    }
    std::error_code ec;
    // Renamed only when complete, so a reader never finds a half-written file under the final
    // name.
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return;
    }
    std::lock_guard lock(mutex_);
    bytes_ += sizeof hd + row * static_cast<size_t>(h);
    if (bytes_ > cap_) trim();
}

// Takes the surface over in every case; the caller must not use or free it afterwards.
void RasterDiskCache::storeLater(uint64_t contentHash, int w, int h, const std::string& variant, SDL_Surface* s) {
    if (!usable_ || !s || s->format->BytesPerPixel != 4) {
        SDL_FreeSurface(s);
        return;
    }
#ifdef HOSHI_NO_THREADS
    store(contentHash, w, h, variant, s);
    SDL_FreeSurface(s);
#else
    {
        std::lock_guard lock(queueMutex_);
        // The key is worked out on the calling thread, so the writer needs only the key and the
        // surface. The thread starts with the first raster queued.
        queue_.push_back({key(contentHash, w, h, variant), s});
        if (!writer_.joinable()) writer_ = std::thread([this] { writeQueued(); });
    }
    queued_.notify_one();
#endif
}

// The writer thread: each queued raster in turn, until the cache closes with nothing left to write.
void RasterDiskCache::writeQueued() {
    for (;;) {
        Pending p;
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            // Tested before each raster, so closing stops between files and not inside one.
            if (closing_ && std::chrono::steady_clock::now() > closeBy_) {
                for (const Pending& left : queue_) written_.push_back(left.surface);  // freed, not written
                queue_.clear();
            }
            // Empty here only when closing, as the wait above otherwise returns with something
            // queued.
            if (queue_.empty()) return;
            p = queue_.front();
            queue_.pop_front();
        }
        const SDL_Surface* s = p.surface;
        // Written without the queue's lock, so storeLater() does not wait for the disk.
        write(p.key, s->format->format, s->w, s->h, s->pixels, static_cast<size_t>(s->pitch));
        std::lock_guard lock(queueMutex_);
        // Not freed on this thread: the surface waits in `written_` until freeWritten() is called.
        written_.push_back(p.surface);
    }
}

void RasterDiskCache::freeWritten() {
    std::vector<SDL_Surface*> done;
    {
        std::lock_guard lock(queueMutex_);
        // Swapped out under the lock and freed outside it, so the writer is not held up.
        done.swap(written_);
    }
    for (SDL_Surface* s : done) SDL_FreeSurface(s);
}

// Call with `mutex_` held, or from the constructor before other threads can know the cache. It
// therefore removes files itself: discard() would lock again.
void RasterDiskCache::trim() {
    if (bytes_ <= cap_) return;
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    uint64_t total = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        if (e.path().extension() != kSuffix) continue;
        std::error_code fe;
        total += e.file_size(fe);
        files.emplace_back(e.last_write_time(fe), e.path());
    }
    // Oldest first, by the time of the last write or successful read.
    std::sort(files.begin(), files.end());
    // Down to three quarters of the cap, so that trimming is not needed again at the next write.
    for (const auto& [t, p] : files) {
        // With a cap of 100 MB, deleting stops once 75 MB or less are left.
        if (total <= cap_ / 4 * 3) break;
        std::error_code fe;
        uint64_t size = std::filesystem::file_size(p, fe);
        if (!fe && std::filesystem::remove(p, fe)) total -= size;
    }
    // The count is set afresh from what the folder was found to hold, replacing the running sum.
    bytes_ = total;
}

uint64_t RasterDiskCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}
