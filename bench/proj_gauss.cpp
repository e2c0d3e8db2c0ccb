// The anchor of the Gauss pipeline's benchmark: the program a PROJ user would
// write for the same job, without any code of ours. The point file is mapped,
// cut at line ends into one part per thread; each thread reads its lines with
// std::from_chars (B and L as d.mmss: degrees, minutes and seconds taken
// exactly from the digits), projects them with one proj_trans_generic call on
// a PROJ context of its own, and writes the lines with std::to_chars in the
// format gauss_pipeline writes ("name,x,y" with 3 decimals; "name,B,L" as
// d.mmss with 10 decimals; CR LF). The parts are written in order.
//
//   proj_gauss forward|inverse [--threads N] [--a A] [--b B] [--meridian DEG]
//              [--yconst M] IN OUT
//
// N = 0 (the default) runs one thread per core the process may use (taskset
// limits it). The meridian is in decimal degrees. The time of each step goes
// to stderr.
#include <proj.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
constexpr double kRadPerDeg = M_PI / 180;
constexpr double kDegPerRad = 180 / M_PI;
// Longest line written: a name and two numbers of at most 30 characters each.
constexpr std::size_t kNumberChars = 32;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// A d.mmss text to decimal degrees: the digits before the point are the
// degrees, the next two the minutes, the rest the seconds (two whole digits,
// then decimals); each read exactly as an integer.
double ReadDms(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    std::uint64_t degrees = 0;
    auto r = std::from_chars(p, end, degrees);
    if (r.ec != std::errc() || (r.ptr != end && *r.ptr != '.'))
        Fail("bad d.mmss: " + std::string(text));
    double value = static_cast<double>(degrees);
    if (r.ptr != end) {
        const char* const digits = r.ptr + 1;
        const std::size_t count = static_cast<std::size_t>(end - digits);
        if (count > 19) Fail("bad d.mmss: " + std::string(text));
        char padded[20] = "0000";
        std::memcpy(padded, digits, count); // "2" is 20 minutes
        const std::size_t all = std::max<std::size_t>(count, 4);
        unsigned minutes = 0;
        std::uint64_t seconds = 0;
        if (std::from_chars(padded, padded + 2, minutes).ptr != padded + 2 ||
            std::from_chars(padded + 2, padded + all, seconds).ptr != padded + all)
            Fail("bad d.mmss: " + std::string(text));
        // The seconds' digits after their two whole ones: one exact division.
        value += minutes / 60.0 + seconds / kPow10[all - 4] / 3600.0;
    }
    return negative ? -value : value;
}

double ReadNumber(std::string_view text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        Fail("bad number: " + std::string(text));
    return v;
}

// Decimal degrees as d.mmss: degrees, minutes and seconds cut toward zero.
double DegToDms(double deg) {
    const double d = std::trunc(deg);
    const double f = (deg - d) * 60;
    const double m = std::trunc(f);
    return d + m / 100 + (f - m) * 60 / 10000;
}

char* WriteFixed(char* out, double v, int decimals) {
    return std::to_chars(out, out + kNumberChars, v, std::chars_format::fixed, decimals).ptr;
}

struct Part {
    std::string_view in;
    std::unique_ptr<char[]> out;
    std::size_t outSize = 0;
    std::string error;
};

struct Options {
    bool forward = true;
    std::string definition;
};

// One part: its lines read, projected and written into its own buffer.
void RunPart(const Options& options, Part& part) {
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* pj = proj_create(ctx, options.definition.c_str());
    if (!pj) Fail(std::string("PROJ: ") + proj_context_errno_string(ctx, proj_context_errno(ctx)));

    struct Point {
        double x, y;
    };
    std::vector<std::string_view> names;
    std::vector<Point> points;
    const std::size_t estimate = part.in.size() / 24 + 16;
    names.reserve(estimate);
    points.reserve(estimate);
    std::size_t nameBytes = 0;
    for (std::string_view rest = part.in; !rest.empty();) {
        std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) lf = rest.size();
        std::string_view line = rest.substr(0, lf);
        rest.remove_prefix(std::min(lf + 1, rest.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
        if (c1 == std::string_view::npos || c2 == std::string_view::npos)
            Fail("bad line: " + std::string(line));
        const std::string_view a = line.substr(c1 + 1, c2 - c1 - 1), b = line.substr(c2 + 1);
        names.push_back(line.substr(0, c1));
        nameBytes += c1;
        if (options.forward) // B, L -> longitude, latitude in radians
            points.push_back({ReadDms(b) * kRadPerDeg, ReadDms(a) * kRadPerDeg});
        else // x (northing), y (easting) -> easting, northing
            points.push_back({ReadNumber(b), ReadNumber(a)});
    }
    const std::size_t n = points.size();
    if (n > 0) {
        proj_trans_generic(pj, options.forward ? PJ_FWD : PJ_INV, &points[0].x, sizeof(Point), n,
                           &points[0].y, sizeof(Point), n, nullptr, 0, 0, nullptr, 0, 0);
        if (const int err = proj_errno(pj))
            Fail(std::string("PROJ: ") + proj_context_errno_string(ctx, err));
    }
    proj_destroy(pj);
    proj_context_destroy(ctx);

    part.out.reset(new char[nameBytes + n * (2 * kNumberChars + 4)]);
    char* out = part.out.get();
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(out, names[i].data(), names[i].size());
        out += names[i].size();
        *out++ = ',';
        if (options.forward) {
            out = WriteFixed(out, points[i].y, 3);
            *out++ = ',';
            out = WriteFixed(out, points[i].x, 3);
        } else {
            out = WriteFixed(out, DegToDms(points[i].y * kDegPerRad), 10);
            *out++ = ',';
            out = WriteFixed(out, DegToDms(points[i].x * kDegPerRad), 10);
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    part.outSize = static_cast<std::size_t>(out - part.out.get());
}

int Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

double Since(std::chrono::steady_clock::time_point& start) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
}

int Usage() {
    std::fprintf(stderr, "usage: proj_gauss forward|inverse [--threads N] [--a A] [--b B] "
                         "[--meridian DEG] [--yconst M] IN OUT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    Options options;
    const std::string kind = argv[1];
    if (kind != "forward" && kind != "inverse") return Usage();
    options.forward = kind == "forward";
    std::string a = "6378245", b = "6356863.0187730473", meridian = "117", yconst = "500000";
    int threads = 0;
    int i = 2;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const std::string option = argv[i];
        if (option == "--threads")
            threads = std::atoi(argv[i + 1]);
        else if (option == "--a")
            a = argv[i + 1];
        else if (option == "--b")
            b = argv[i + 1];
        else if (option == "--meridian")
            meridian = argv[i + 1];
        else if (option == "--yconst")
            yconst = argv[i + 1];
        else
            return Usage();
    }
    if (argc - i != 2) return Usage();
    options.definition =
        "+proj=tmerc +lon_0=" + meridian + " +k=1 +x_0=" + yconst + " +y_0=0 +a=" + a + " +b=" + b;
    if (threads <= 0) threads = Cores();

    try {
        auto start = std::chrono::steady_clock::now();
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) Fail(std::string("cannot open ") + argv[i]);
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        const char* data = "";
        if (size > 0) {
            void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map == MAP_FAILED) Fail(std::string("cannot map ") + argv[i]);
            data = static_cast<const char*>(map);
        }
        const std::string_view file(data, size);

        // The parts, cut after the line end nearest to each share's start.
        std::vector<Part> parts(static_cast<std::size_t>(threads));
        std::size_t begin = 0;
        for (int p = 0; p < threads; ++p) {
            std::size_t end = p + 1 == threads ? size : size / threads * (p + 1);
            if (end < size) {
                const std::size_t lf = file.find('\n', std::max(end, begin));
                end = lf == std::string_view::npos ? size : lf + 1;
            }
            parts[static_cast<std::size_t>(p)].in = file.substr(begin, end - begin);
            begin = end;
        }
        const auto run = [&](Part& part) {
            try {
                RunPart(options, part);
            } catch (const std::exception& e) {
                part.error = e.what();
            }
        };
        if (threads == 1) {
            run(parts[0]);
        } else {
            std::vector<std::thread> workers;
            for (int p = 1; p < threads; ++p)
                workers.emplace_back(run, std::ref(parts[static_cast<std::size_t>(p)]));
            run(parts[0]);
            for (std::thread& t : workers)
                t.join();
        }
        for (const Part& part : parts)
            if (!part.error.empty()) Fail(part.error);
        const double compute = Since(start);

        const int out = ::open(argv[i + 1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) Fail(std::string("cannot create ") + argv[i + 1]);
        for (const Part& part : parts) {
            for (std::size_t done = 0; done < part.outSize;) {
                const ssize_t n = ::write(out, part.out.get() + done, part.outSize - done);
                if (n <= 0) Fail(std::string("cannot write ") + argv[i + 1]);
                done += static_cast<std::size_t>(n);
            }
        }
        if (::close(out) != 0) Fail(std::string("cannot write ") + argv[i + 1]);
        const double write = Since(start);
        std::fprintf(stderr, "%d threads: read + convert %.0f ms, write %.0f ms\n", threads,
                     compute, write);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "proj_gauss: %s\n", e.what());
        return 1;
    }
    return 0;
}
