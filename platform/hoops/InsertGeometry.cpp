/*
 * Checks a finished shell or polyline and moves it into the open segment, reporting through a Call
 * under the name of the matching HC_ function. Both functions test everything first and move last,
 * so a refused object still holds its data and the result is 0. Point arrays appear in the journal
 * only as counts.
 */
#include "platform/hoops/InsertGeometry.h"

#include "platform/hoops/Call.h"

#include <algorithm>
#include <cmath>

namespace dorv::scenedb {

namespace {

bool Finite(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

std::string Counted(std::size_t count, const char* what) {
    return "<" + std::to_string(count) + " " + what + ">";
}

bool CheckFaces(Call& call, const Shell& shell) {
    for (std::size_t i = 0; i < shell.faces.size();) {
        const int n = shell.faces[i];
        // The loop condition keeps i below the size, so the subtraction cannot wrap; it gives the
        // number of entries left after the count, which must be at least n.
        if (n < 3 || shell.faces.size() - i - 1 < std::size_t(n)) {
            call.Fail("malformed face list at entry " + std::to_string(i));
            return false;
        }
        for (std::size_t j = i + 1; j <= i + std::size_t(n); ++j)
            if (shell.faces[j] < 0 || std::size_t(shell.faces[j]) >= shell.points.size()) {
                call.Fail("face list index out of range");
                return false;
            }
        i += 1 + std::size_t(n);
    }
    return true;
}

} // namespace

HC_KEY InsertShell(Shell&& shell) {
    Call call("HC_Insert_Shell", [&] {
        return CallArgs{std::to_string(shell.points.size()), Counted(shell.points.size(), "points"),
                        std::to_string(shell.faces.size()), Counted(shell.faces.size(), "ints")};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        if (!open)
            return 0;
        const std::size_t count = shell.points.size();
        // Optional arrays are either absent or complete: with 8 points, 0 or 8 normals pass and 7
        // are refused.
        auto sized = [count](std::size_t n) { return n == 0 || n == count; };
        if (count == 0 || !std::all_of(shell.points.begin(), shell.points.end(), Finite) ||
            !sized(shell.normals.size()) || !sized(shell.colors.size()) ||
            !sized(shell.uvs.size())) {
            call.Fail("a shell needs finite points and one normal, colour or uv per point");
            return 0;
        }
        if (!CheckFaces(call, shell))
            return 0;
        return call.db.AddItem(*open, std::move(shell)).key;
    });
}

HC_KEY InsertPolyline(Polyline&& line) {
    const std::size_t count = line.points.size();
    Call call("HC_Insert_Polyline", [&] {
        // A minus sign marks a disjoint line, so 4 points in two separate pairs are journalled as
        // "-4".
        return CallArgs{(line.disjoint ? "-" : "") + std::to_string(count),
                        Counted(count, "points")};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        if (!open)
            return 0;
        if (count < 2 || (line.disjoint && count % 2) ||
            !std::all_of(line.points.begin(), line.points.end(), Finite)) {
            call.Fail("a polyline needs two finite points or more (pairs when disjoint)");
            return 0;
        }
        return call.db.AddItem(*open, std::move(line)).key;
    });
}

} // namespace dorv::scenedb
