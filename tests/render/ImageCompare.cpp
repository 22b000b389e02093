/*
 * Judges a rendered picture against a stored reference by two measures that must both pass:
 * windowed structural similarity and the share of pixels clearly off. MatchesGolden loads the
 * reference and hands both pictures to Alike, which asks Ssim and ShareDifferent. Pictures for
 * inspection are written only once that comparison, or reading the reference, has failed. The
 * measures read red, green and blue and leave alpha out, and they check the sizes first, so one
 * picture's bounds can index both.
 */
#include "ImageCompare.h"

#include "platform/codec/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace dorv::test {

namespace {

// Sums over windows through summed-area tables.
struct Table {
    // One more than the picture each way: row 0 and column 0 stay zero, so windows at the left or
    // top edge need no special case.
    int w, h;
    std::vector<double> s;
    // w and h in the size of s are the members, already one larger; they are declared before s and
    // so set before it.
    Table(int width, int height) : w(width + 1), h(height + 1), s(std::size_t(w) * h, 0) {}
    double& At(int x, int y) { return s[std::size_t(y) * w + x]; }
    // The corner left and above is subtracted twice, so it is added back. [2, 5) x [1, 3) is At(5,
    // 3) - At(2, 3) - At(5, 1) + At(2, 1), six pixels.
    double Sum(int x0, int y0, int x1, int y1) { // [x0, x1) x [y0, y1)
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0);
    }
};

// Five tables give each window its means, variances and covariance in constant time. Needs equal
// sizes and at least one pixel, which Ssim checks.
double ChannelSsim(const render::RgbaImage& a, const render::RgbaImage& b, int c) {
    const int w = a.width, h = a.height;
    Table sa(w, h), sb(w, h), saa(w, h), sbb(w, h), sab(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double p = a.At(x, y)[c], q = b.At(x, y)[c];
            auto add = [&](Table& t, double v) {
                // Needs the entries to the left, above and diagonal, so the tables must be filled
                // row by row from the top left.
                t.At(x + 1, y + 1) = v + t.At(x, y + 1) + t.At(x + 1, y) - t.At(x, y);
            };
            add(sa, p), add(sb, q), add(saa, p * p), add(sbb, q * q), add(sab, p * q);
        }
    // 6.5025 and 58.5225: they keep the quotient defined where both windows are black or flat.
    const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
    const int r = 3;
    double total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Windows are clipped at the border: the one at pixel (0, 0) has 4 x 4 = 16 pixels
            // instead of 49, hence n per pixel.
            int x0 = std::max(0, x - r), y0 = std::max(0, y - r);
            int x1 = std::min(w, x + r + 1), y1 = std::min(h, y + r + 1);
            double n = double(x1 - x0) * (y1 - y0);
            double ma = sa.Sum(x0, y0, x1, y1) / n, mb = sb.Sum(x0, y0, x1, y1) / n;
            double va = saa.Sum(x0, y0, x1, y1) / n - ma * ma;
            double vb = sbb.Sum(x0, y0, x1, y1) / n - mb * mb;
            double cov = sab.Sum(x0, y0, x1, y1) / n - ma * mb;
            // Flat windows of 100 against 110 still give 22006.5 / 22106.5, about 0.995.
            total +=
                ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
        }
    return total / (double(w) * h);
}

std::filesystem::path OutputFolder() {
    std::filesystem::path folder = DORV_GOLDEN_OUTPUT;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

double Ssim(const render::RgbaImage& a, const render::RgbaImage& b) {
    // Empty pictures score 0 even against each other; the mean would otherwise divide by zero.
    if (a.width != b.width || a.height != b.height || a.Empty())
        return 0;
    double lowest = 1;
    for (int c = 0; c < 3; ++c)
        lowest = std::min(lowest, ChannelSsim(a, b, c));
    return lowest;
}

double ShareDifferent(const render::RgbaImage& a, const render::RgbaImage& b, int levels) {
    if (a.width != b.width || a.height != b.height || a.Empty())
        return 1;
    std::size_t off = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.At(x, y)[c] - b.At(x, y)[c]) > levels) {
                    // One channel off is enough; leaving the loop counts the pixel once.
                    ++off;
                    break;
                }
    return double(off) / (double(a.width) * a.height);
}

bool Alike(const render::RgbaImage& a, const render::RgbaImage& b, const Tolerance& tolerance,
           std::string& why) {
    // Two empty pictures of one size pass here, then fail on similarity 0 and share 1.
    if (a.width != b.width || a.height != b.height) {
        why = "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
              std::to_string(b.width) + "x" + std::to_string(b.height);
        return false;
    }
    double similarity = Ssim(a, b);
    double share = ShareDifferent(a, b, tolerance.levels);
    if (similarity >= tolerance.ssim && share <= tolerance.share)
        return true;
    why = "similarity " + std::to_string(similarity) + " (at least " +
          std::to_string(tolerance.ssim) + "), " + std::to_string(share * 100) +
          " % of the pixels off by more than " + std::to_string(tolerance.levels) +
          " levels (at most " + std::to_string(tolerance.share * 100) + " %)";
    return false;
}

render::RgbaImage Difference(const render::RgbaImage& a, const render::RgbaImage& b) {
    render::RgbaImage d(std::max(a.width, b.width), std::max(a.height, b.height));
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            std::uint8_t* out = d.At(x, y);
            // Where only one picture has a pixel, the result is white, so a size mismatch stands
            // out.
            bool both = x < a.width && y < a.height && x < b.width && y < b.height;
            // A difference of 10 shows as 40; from 64 levels on it saturates at 255.
            for (int c = 0; c < 3; ++c)
                out[c] = both ? static_cast<std::uint8_t>(
                                    std::min(255, 4 * std::abs(a.At(x, y)[c] - b.At(x, y)[c])))
                              : 255;
            out[3] = 255;
        }
    return d;
}

bool MatchesGolden(const std::string& name, const render::RgbaImage& frame,
                   const Tolerance& tolerance, std::string& message) {
    const std::filesystem::path reference =
        std::filesystem::path(DORV_GOLDEN_DIR) / (name + ".png");
    const char* update = std::getenv("DORV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        const auto written = codec::WritePng(reference.string(), frame.Rows());
        if (!written)
            message = written.GetError().Reason();
        return written.HasValue();
    }
    // Stays empty when the reference can't be read, which later skips the expected and difference
    // pictures.
    render::RgbaImage expected;
    auto read = codec::ReadPng(reference.string(), codec::Channels::Rgba);
    if (read) {
        expected = render::RgbaImage(std::move(read).Value());
        std::string why;
        if (Alike(frame, expected, tolerance, why))
            return true;
        message = name + ": " + why;
    } else {
        message = name + ": " + read.GetError().Reason();
    }
    // Results of the writes below are dropped, so message keeps the reason for the mismatch.
    const std::filesystem::path out = OutputFolder();
    (void)codec::WritePng((out / (name + "-actual.png")).string(), frame.Rows());
    if (!expected.Empty()) {
        (void)codec::WritePng((out / (name + "-expected.png")).string(), expected.Rows());
        (void)codec::WritePng((out / (name + "-difference.png")).string(),
                              Difference(frame, expected).Rows());
    }
    message += " (pictures in " + out.string() + ")";
    return false;
}

} // namespace dorv::test
