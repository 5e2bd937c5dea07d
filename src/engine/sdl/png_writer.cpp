#include "engine/sdl/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/sdl/parallel.h"

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::FILE* f, const char type[4], const std::vector<uint8_t>& data) {
    std::vector<uint8_t> head;
    put32(head, static_cast<uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // zlib's crc32 of a null buffer answers 0, not the running value: an empty chunk (IEND) adds nothing.
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::vector<uint8_t> tail;
    put32(tail, static_cast<uint32_t>(crc));
    std::fwrite(head.data(), 1, head.size(), f);
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);  // IEND has no data
    std::fwrite(tail.data(), 1, tail.size(), f);
}

// One band of rows as raw deflate data that the next band can follow: byte-aligned, not final
// unless it is the last. `check` gets the band's Adler-32.
bool deflateBand(const uint8_t* pixels, int pitch, int width, PixelOrder order, bool opaque, int y0, int y1, bool last,
                 std::vector<uint8_t>& out, uLong& check) {
    const size_t row = static_cast<size_t>(width) * 4;
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>((row + 1) * static_cast<size_t>(y1 - y0))) + 16);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    static const Bytef noFilter = 0;
    check = adler32(0, nullptr, 0);
    bool ok = true;
    const bool copy = order == PixelOrder::Bgra || opaque;
    std::vector<uint8_t> swapped(copy ? row : 0);
    for (int y = y0; y < y1 && ok; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (copy) {
            const bool bgra = order == PixelOrder::Bgra;
            for (size_t i = 0; i < row; i += 4) {
                swapped[i] = src[bgra ? i + 2 : i];
                swapped[i + 1] = src[i + 1];
                swapped[i + 2] = src[bgra ? i : i + 2];
                swapped[i + 3] = opaque ? 255 : src[i + 3];
            }
            src = swapped.data();
        }
        check = adler32(check, &noFilter, 1);
        check = adler32(check, src, static_cast<uInt>(row));
        z.next_in = const_cast<Bytef*>(&noFilter);  // zlib's input is const in effect
        z.avail_in = 1;
        ok = deflate(&z, Z_NO_FLUSH) != Z_STREAM_ERROR && z.avail_in == 0;
        z.next_in = const_cast<Bytef*>(src);
        z.avail_in = static_cast<uInt>(row);
        int flush = y + 1 < y1 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = ok && deflate(&z, flush) != Z_STREAM_ERROR && z.avail_in == 0;
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

}  // namespace

bool writeFastPng(const std::filesystem::path& file, const uint8_t* pixels, int width, int height, int pitch,
                  PixelOrder order, bool opaque) {
    if (width <= 0 || height <= 0) return false;
    // Level 1 in bands compressed side by side and joined into one zlib stream: a 1080x1920 frame
    // costs a few milliseconds and comes out smaller than the default encoder's file.
    const int bands = std::min(4, height);
    std::vector<std::vector<uint8_t>> parts(static_cast<size_t>(bands));
    std::vector<uLong> checks(static_cast<size_t>(bands));
    std::vector<int> oks(static_cast<size_t>(bands), 0);
    parallelFor(bands, [&](int b) {
        int y0 = height * b / bands, y1 = height * (b + 1) / bands;
        oks[static_cast<size_t>(b)] = deflateBand(pixels, pitch, width, order, opaque, y0, y1, b + 1 == bands,
                                                  parts[static_cast<size_t>(b)], checks[static_cast<size_t>(b)]);
    });
    if (std::find(oks.begin(), oks.end(), 0) != oks.end()) return false;
    std::vector<uint8_t> idat = {0x78, 0x01};  // zlib header: deflate, 32 KiB window, fastest
    uLong check = checks[0];
    for (int b = 0; b < bands; ++b) {
        const auto& p = parts[static_cast<size_t>(b)];
        idat.insert(idat.end(), p.begin(), p.end());
        if (b > 0) {
            int y0 = height * b / bands, y1 = height * (b + 1) / bands;
            auto len = static_cast<z_off_t>((static_cast<size_t>(width) * 4 + 1) * static_cast<size_t>(y1 - y0));
            check = adler32_combine(check, checks[static_cast<size_t>(b)], len);
        }
    }
    put32(idat, static_cast<uint32_t>(check));

    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter method, no interlace
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!f) return false;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::fwrite(signature, 1, sizeof signature, f.get());
    chunk(f.get(), "IHDR", ihdr);
    chunk(f.get(), "IDAT", idat);
    chunk(f.get(), "IEND", {});
    return std::ferror(f.get()) == 0 && std::fclose(f.release()) == 0;
}
