// Benchmark driver: a point file through the Gauss windows' own code (import,
// "转换计算", "数据另存") without the windows.
//
//   gauss_pipeline forward --a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000 IN OUT
//   gauss_pipeline inverse ... IN OUT
//   gauss_pipeline zonechange ... --meridian2 120 --yconst2 500000 IN OUT
//
// The options are the window's field texts (meridians as d.mmss); missing ones
// take the window's defaults. The time of each step goes to stderr.
#include "conversion/gauss.h"
#include "grid/ellipsoidlist.h"
#include "grid/pointfile.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: gauss_pipeline forward|inverse|zonechange [--a A] [--b B] "
                         "[--meridian DMS] [--yconst M] [--meridian2 DMS] [--yconst2 M] IN OUT\n");
    return 2;
}

double Since(std::chrono::steady_clock::time_point& start) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::map<std::string, GaussConversion> kinds = {
        {"forward", GaussConversion::Forward},
        {"inverse", GaussConversion::Inverse},
        {"zonechange", GaussConversion::ZoneChange}};
    const auto kind = kinds.find(argv[1]);
    if (kind == kinds.end()) return Usage();

    std::map<std::string, std::string> options = {
        {"--a", kEllipsoidItems[0].a}, {"--b", kEllipsoidItems[0].b}, {"--meridian", "0"},
        {"--yconst", "500000"},        {"--meridian2", "0"},          {"--yconst2", "500000"}};
    int i = 2;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const auto option = options.find(argv[i]);
        if (option == options.end()) return Usage();
        option->second = argv[i + 1];
    }
    if (argc - i != 2) return Usage();
    const std::string in = argv[i], out = argv[i + 1];

    try {
        auto start = std::chrono::steady_clock::now();
        Grid input(3), output(3);
        ReadPointFile(in, input, kGaussPointReader);
        const double read = Since(start);
        const GaussSettings settings =
            ReadGaussSettings(kind->second, {.a = options["--a"],
                                             .b = options["--b"],
                                             .meridian = options["--meridian"],
                                             .yConstant = options["--yconst"],
                                             .meridian2 = options["--meridian2"],
                                             .yConstant2 = options["--yconst2"]});
        GaussConvert(kind->second, settings, input, output);
        const double compute = Since(start);
        WritePointFile(out, output, kGaussPointWriter);
        const double write = Since(start);
        std::fprintf(stderr, "%d rows: read %.0f ms, convert %.0f ms, write %.0f ms\n",
                     input.rowCount() - 1, read, compute, write);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gauss_pipeline: %s\n", e.what());
        return 1;
    }
    return 0;
}
