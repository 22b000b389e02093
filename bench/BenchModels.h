#pragma once

// Model files the benchmarks make (a wavy height field, two triangles a cell, on a grid of
// 2 cells x cells) and whole processes they run beside ours (plugin-host, f3d).
//
//   const std::string stl = dorv::bench::WavyStl(500); // 1,000,000 triangles, binary STL
//   const auto run = dorv::bench::Spawn({"f3d", "--output=a.png", stl});
//   std::filesystem::remove(stl);

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dorv::bench {

inline float WavyHeight(int x, int y) {
    return 0.05f * std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.07f) * 20;
}

inline double WavyTriangles(int cells) {
    return double(cells) * 2 * cells * 2;
}

inline std::string BenchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("dorv-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A binary STL, each facet with its own three points and a zero normal.
inline std::string WavyStl(int cells) {
    const std::string path = BenchFile(std::to_string(cells) + ".stl");
    const int nx = 2 * cells, ny = cells;
    std::ofstream out(path, std::ios::binary);
    out << std::string(80, ' ');
    const std::uint32_t count = std::uint32_t(nx) * std::uint32_t(ny) * 2;
    out.write(reinterpret_cast<const char*>(&count), 4);
    auto facet = [&out](const float(&p)[3][3]) {
        const float normal[3] = {0, 0, 0};
        out.write(reinterpret_cast<const char*>(normal), 12);
        out.write(reinterpret_cast<const char*>(p), 36);
        out.write("\0\0", 2);
    };
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const float x0 = float(x), x1 = float(x + 1), y0 = float(y), y1 = float(y + 1);
            facet({{x0, y0, WavyHeight(x, y)},
                   {x1, y0, WavyHeight(x + 1, y)},
                   {x1, y1, WavyHeight(x + 1, y + 1)}});
            facet({{x0, y0, WavyHeight(x, y)},
                   {x1, y1, WavyHeight(x + 1, y + 1)},
                   {x0, y1, WavyHeight(x, y + 1)}});
        }
    return path;
}

// An OBJ of the same field, its points shared by the facets around them.
inline std::string WavyObj(int cells) {
    const std::string path = BenchFile(std::to_string(cells) + ".obj");
    const int nx = 2 * cells, ny = cells;
    std::ofstream out(path);
    out << "# a wavy height field\no field\n";
    char line[96];
    for (int y = 0; y <= ny; ++y)
        for (int x = 0; x <= nx; ++x) {
            std::snprintf(line, sizeof line, "v %d %d %.6f\n", x, y, double(WavyHeight(x, y)));
            out << line;
        }
    auto at = [nx](int x, int y) { return y * (nx + 1) + x + 1; };
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", at(x, y), at(x + 1, y),
                          at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1));
            out << line;
        }
    return path;
}

struct ProcessRun {
    double seconds = 0;
    double peakMb = 0; // the process's largest resident size
    int exitCode = -1; // -1 when it did not exit by itself
    bool ok = false;   // exited with 0
};

// One process to its end, its output gone.
inline ProcessRun Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.ok = run.exitCode == 0;
            run.peakMb = double(usage.ru_maxrss) / 1024;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace dorv::bench
