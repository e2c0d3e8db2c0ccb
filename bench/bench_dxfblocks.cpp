// Reading drawings of many blocks: a chain in which each block inserts the
// next, as a block library or an exploded survey drawing holds them. Blocks
// are found by name in constant time, so ten times the blocks read in about
// ten times the time.
#include "cad/dxf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string BlockChain(int blocks) {
    std::string s = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < blocks; ++i) {
        const std::string name = "B" + std::to_string(i);
        s += "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n";
        s += "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
        if (i + 1 < blocks)
            s += "0\nINSERT\n8\n0\n2\nB" + std::to_string(i + 1) + "\n10\n1\n20\n0\n";
        s += "0\nENDBLK\n8\n0\n";
    }
    s += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB0\n10\n0\n20\n0\n";
    return s + "0\nENDSEC\n0\nEOF\n";
}

void BM_ReadBlockChain(benchmark::State& state) {
    const std::string bytes = BlockChain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Drawing d = ReadDxfBytes(bytes);
        benchmark::DoNotOptimize(d.extents());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBlockChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
