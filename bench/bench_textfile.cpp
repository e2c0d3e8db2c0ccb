// Reading text files whose lines hold bytes that are not GBK: the cost per
// byte must not grow with the length of the line. Each run reports its time
// per byte and the fitted complexity, which must come out O(N). And what
// reading a short file costs besides its bytes.
#include "core/memory.h"
#include "core/textfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

// "81 20" is a GBK lead byte followed by a byte that cannot trail it: every
// second byte is undecodable.
std::string InvalidGbkLine(std::size_t bytes) {
    std::string line;
    line.reserve(bytes);
    while (line.size() < bytes)
        line += "\x81 ";
    return line;
}

// Bytes per second and the line length for the fitted complexity.
void Report(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// Line lengths from 128 KiB to 4 MiB, doubling.
void LineLengths(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(128 << 10, 4 << 20)->Unit(benchmark::kMillisecond);
    b->Complexity(benchmark::oN);
}

void BM_DecodeInvalidGbkLine(benchmark::State& state) {
    const std::string line = InvalidGbkLine(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeGbk(line));
    Report(state);
}
BENCHMARK(BM_DecodeInvalidGbkLine)->Apply(LineLengths);

// A file holding `bytes`, opened, its first line read and closed on each
// iteration, as an import reads it.
void ReadFirstLineOfFile(benchmark::State& state, const std::string& bytes) {
    char path[] = "/tmp/karbonel-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        state.SkipWithError("cannot write the file");
        return;
    }
    ::close(fd);
    std::string line;
    for (auto _ : state) {
        TextReader in(path);
        in.readLine(line);
        benchmark::DoNotOptimize(line.data());
    }
    ::unlink(path);
}

// The same through the reader, as an import sees it: one file, one line
// without a line end (a 512 KiB line among them).
void BM_ReadInvalidGbkFileOfOneLine(benchmark::State& state) {
    ReadFirstLineOfFile(state, InvalidGbkLine(static_cast<std::size_t>(state.range(0))));
    Report(state);
}
BENCHMARK(BM_ReadInvalidGbkFileOfOneLine)->Apply(LineLengths);

// A parameter file as the conversion windows import it: one short GBK line.
// The converter is the thread's, opened once, so a file this short costs its
// system calls and hardly more.
void BM_ReadShortGbkFile(benchmark::State& state) {
    ReadFirstLineOfFile(state, "\xB5\xE3\xBA\xC5,0.1,0.2,0.3,1.5,2.5,3.5,1.000002\r\n");
}
BENCHMARK(BM_ReadShortGbkFile)->Unit(benchmark::kMicrosecond);

// What a point reader asks before each file: the memory it may fill.
void BM_AvailableMemory(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AvailableMemory());
}
BENCHMARK(BM_AvailableMemory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
