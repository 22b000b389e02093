/*
 * Turns rows of 8-bit pixels into a complete PNG file held in memory. EncodePng settles the
 * channel count first, because the row length, the buffer sizes and the header all follow from it.
 * It then filters the rows from top to bottom into one buffer, each predicted from unfiltered
 * pixels, compresses that buffer as a single zlib stream and cuts the stream into chunks.
 */
#include "platform/codec/PngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace dorv::codec {

namespace {

// Lets a unique_ptr own the compressor, so that every early return frees it.
struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// Expects four bytes a pixel. A row's alphas are ANDed together, so one value below 255 clears a
// bit for good (0xFF & 0xFE is 0xFE), and the test runs once a row.
bool AllOpaque(const PixelRows& rows, std::size_t stride) {
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* row = rows.data + std::size_t(y) * stride;
        std::uint8_t all = 0xFF;
        for (int x = 0; x < rows.width; ++x)
            all &= row[std::size_t(x) * 4 + 3];
        if (all != 0xFF)
            return false;
    }
    return true;
}

// Row y as `channels` bytes a pixel, alpha dropped when the source has it and the file not.
const std::uint8_t* PackedRow(const PixelRows& rows, std::size_t stride, int y, int channels,
                              std::vector<std::uint8_t>& scratch) {
    // The result points either into the caller's pixels or into `scratch`, so it holds only until
    // that scratch buffer is filled again.
    const std::uint8_t* source = rows.data + std::size_t(y) * stride;
    if (channels == static_cast<int>(rows.channels))
        return source;
    std::uint8_t* out = scratch.data();
    for (int x = 0; x < rows.width; ++x, source += 4, out += 3)
        std::memcpy(out, source, 3);
    return scratch.data();
}

// With p = a + b - c, the distances from p to a, b and c reduce to b - c, a - c and their sum,
// which must be taken before the signs go. For a = 100, b = 50, c = 60 they are 10, 40 and 30, so
// a is chosen. Ties go to a, then b, the order a decoder repeats.
std::uint8_t PaethPredictor(int a, int b, int c) {
    int pa = b - c;
    int pb = a - c;
    int pc = pa + pb;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row filtered with `filter` against the row above (null for the first row): every byte
// minus its prediction from the pixel to its left (a), above (b) and above-left (c).
void FilterRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above,
               std::size_t bytes, std::size_t bpp, std::uint8_t* out) {
    for (std::size_t i = 0; i < bytes; ++i) {
        // Neighbours outside the picture count as zero; stepping back `bpp` bytes reaches the same
        // channel of the previous pixel.
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = above != nullptr ? above[i] : 0;
        const int c = above != nullptr && i >= bpp ? above[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case PngFilter::None:
            break;
        case PngFilter::Sub:
            predicted = a;
            break;
        case PngFilter::Up:
            predicted = b;
            break;
        case PngFilter::Average:
            // The sum is an int and does not wrap at 256: 200 and 100 give 150.
            predicted = (a + b) / 2;
            break;
        case PngFilter::Paeth:
            predicted = PaethPredictor(a, b, c);
            break;
        }
        // The difference wraps modulo 256: 5 minus 10 is stored as 251, and a decoder adding 10
        // gets 5 again.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// The Paeth filter past the first pixel, where every neighbour exists: a loop the compiler turns
// into vector code.
void PaethInside(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
                 std::size_t bpp, std::uint8_t* out) {
    // Starting at `bpp` keeps `i - bpp` from wrapping below zero; `above` must not be null.
    for (std::size_t i = bpp; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] -
                                           PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    // The length counts the data alone, while the checksum covers the type and the data.
    PutBig32(out, static_cast<std::uint32_t>(size));
    // An offset, not a pointer, because the inserts may move the vector's storage.
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutBig32(out, libdeflate_crc32(0, out.data() + at, size + 4));
}

} // namespace

// Needs non-null data and positive dimensions, which WritePng checks before it calls.
Result<std::vector<std::uint8_t>> EncodePng(const PixelRows& rows,
                                            const PngCompression& compression) {
    const std::size_t stride =
        rows.rowBytes != 0 ? rows.rowBytes : std::size_t(rows.width) * std::size_t(rows.channels);
    // The test for RGBA comes first, as AllOpaque would misread three-byte pixels.
    const int channels = rows.channels == Channels::Rgba && !AllOpaque(rows, stride) ? 4 : 3;
    const std::size_t rowBytes = std::size_t(rows.width) * std::size_t(channels);
    const std::size_t bpp = std::size_t(channels);

    // Each row: its filter's number, then the filtered bytes. The large buffers are left
    // uninitialised: every byte is written before it is read.
    const std::size_t filteredBytes = (rowBytes + 1) * std::size_t(rows.height);
    std::unique_ptr<std::uint8_t[]> filtered(new (std::nothrow) std::uint8_t[filteredBytes]);
    // Two buffers used in turn: with one, packing a row would overwrite the row above, which the
    // filter still reads.
    std::vector<std::uint8_t> scratch[2];
    try {
        scratch[0].resize(rowBytes);
        scratch[1].resize(rowBytes);
    } catch (const std::bad_alloc&) {
        return Error("out of memory");
    }
    if (!filtered)
        return Error("out of memory");
    const std::uint8_t* above = nullptr;
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* row = PackedRow(rows, stride, y, channels, scratch[y % 2]);
        std::uint8_t* out = filtered.get() + (rowBytes + 1) * std::size_t(y);
        out[0] = static_cast<std::uint8_t>(compression.filter);
        // The first row has nothing above it and takes the general loop, where Paeth with b and c
        // zero predicts a.
        if (compression.filter == PngFilter::Paeth && above != nullptr) {
            // FilterRow handles just the first pixel, which has no left neighbour; PaethInside
            // does the rest.
            FilterRow(PngFilter::Paeth, row, above, bpp, bpp, out + 1);
            PaethInside(row, above, rowBytes, bpp, out + 1);
        } else {
            FilterRow(compression.filter, row, above, rowBytes, bpp, out + 1);
        }
        above = row;
    }

    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(compression.level));
    if (!compressor)
        return Error("out of memory");
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
    std::unique_ptr<std::uint8_t[]> deflated(new (std::nothrow) std::uint8_t[bound]);
    if (!deflated)
        return Error("out of memory");
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), filtered.get(),
                                                      filteredBytes, deflated.get(), bound);
    if (size == 0)
        return Error("the rows could not be compressed");
    // Frees the filtered rows before the file is built, since the compressed data is about to be
    // held twice.
    filtered.reset();

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(rows.width));
    PutBig32(header, static_cast<std::uint32_t>(rows.height));
    // 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    try {
        // A chunk adds 12 bytes: length, type and checksum. The 64 covers the signature (8), IHDR
        // (25), IEND (12) and one IDAT's 12, 57 in all, so the vector does not grow again.
        file.reserve(size + size / 65536 * 12 + 64);
        PutChunk(file, "IHDR", header.data(), header.size());
        // Chunks of at most 1 MB, as decoders with small buffers expect.
        constexpr std::size_t kChunk = std::size_t{1} << 20;
        // The cuts may fall anywhere, as a decoder joins the IDAT data back into one stream.
        for (std::size_t at = 0; at < size; at += kChunk)
            PutChunk(file, "IDAT", deflated.get() + at, std::min(kChunk, size - at));
        PutChunk(file, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        return Error("out of memory");
    }
    return file;
}

} // namespace dorv::codec
