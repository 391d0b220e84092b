// Settings store costs: a read of a present key, a write (kept pending), and a save of ten
// pending writes (one synced transaction). The store lives in a fresh temporary folder;
// MURKWELL_BENCH_DIR picks another folder, to measure a real disk rather than /tmp.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder holding one store, removed with it.
class BenchStore {
 public:
  BenchStore() {
    const char* base = std::getenv("MURKWELL_BENCH_DIR");
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "murkwell-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    store_ = std::make_unique<murkwell::SettingsStore>(folder_ / murkwell::SettingsStore::kFileName);
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  murkwell::SettingsStore& operator*() { return *store_; }

 private:
  fs::path folder_;
  std::unique_ptr<murkwell::SettingsStore> store_;
};

void BM_GetIntHit(benchmark::State& state) {
  BenchStore store;
  // About as many keys as the game keeps.
  for (int i = 0; i < 20; ++i) (*store).SetInt("key_" + std::to_string(i), i);
  (*store).SetInt("Current_Stage", 17);
  (*store).Save();
  for (auto _ : state) benchmark::DoNotOptimize((*store).GetInt("Current_Stage", 1));
}
BENCHMARK(BM_GetIntHit);

void BM_SetInt(benchmark::State& state) {
  BenchStore store;
  std::int32_t value = 0;
  for (auto _ : state) (*store).SetInt("Food_bank", ++value);
}
BENCHMARK(BM_SetInt);

void BM_SaveTenPendingWrites(benchmark::State& state) {
  BenchStore store;
  const std::string keys[10] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"};
  std::int32_t value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& key : keys) (*store).SetInt(key, ++value);
    state.ResumeTiming();
    if (!(*store).Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveTenPendingWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
