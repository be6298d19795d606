// The cost of the game's save: one transaction of 17 keys on a store in a real file, synced
// to disk as the player's saves are (WAL, synchronous=FULL). The folder is under /tmp, on
// whatever disk holds it: the figure is mostly that disk's sync.
#include "providers/prefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_SaveSeventeenKeys(benchmark::State& state) {
    char tmpl[] = "/tmp/huedrop-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    {
        auto store = hd::PreferenceStore::open(dir);
        if (!store->warning().empty()) state.SkipWithError(store->warning().c_str());
        std::vector<std::string> keys;
        for (int i = 0; i < 16; ++i)
            keys.emplace_back("k").append(std::to_string(i));
        int generation = 0;
        for (auto _ : state) {
            ++generation;
            bool saved = store->transaction([&] {
                for (const std::string& key : keys)
                    store->setInt(key, generation);
                store->setString("name", std::to_string(generation));
            });
            if (!saved) state.SkipWithError("a save failed");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveSeventeenKeys)->Unit(benchmark::kMicrosecond);

} // namespace
