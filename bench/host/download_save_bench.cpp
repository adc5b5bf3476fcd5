// Saving a 1 GiB body from a loopback server into the download folder: throughput, and how far
// the process's peak resident memory grows while the body streams through.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/http/testing/loopback_http_server.h"
#include "platform/process/testing/scratch_folder.h"
#include "save_download/download_saver.h"

namespace {

using braxo::DownloadSaver;
using braxo::testing_support::LoopbackHttpServer;
using braxo::testing_support::LoopbackResponse;
using braxo::testing_support::ScratchFolder;

constexpr std::uint64_t kBodyBytes = 1ull << 30;

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in KiB.
long statusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key))
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current resident size.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

class NoOpener final : public braxo::Opener {
public:
    braxo::Status open(const std::filesystem::path&) override { return braxo::ok(); }
};

void SaveOneGibibyteFromLoopback(benchmark::State& state)
{
    LoopbackHttpServer server;
    server.route("/big.bin", LoopbackResponse::generated(kBodyBytes));
    ScratchFolder downloads;
    const DownloadSaver saver([folder = downloads.path()] { return std::optional(folder); }, std::make_shared<NoOpener>());

    long worstGrowthKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakResident();
        const long baseline = statusKiB("VmRSS:");
        state.ResumeTiming();

        const auto saved = saver.save(server.url("/big.bin"), "big.bin");

        state.PauseTiming();
        worstGrowthKiB = std::max(worstGrowthKiB, statusKiB("VmHWM:") - baseline);
        if (!saved.ok()) {
            state.SkipWithError(saved.error().message.c_str());
            break;
        }
        std::filesystem::remove(saved.value());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(worstGrowthKiB) / 1024.0;
}

BENCHMARK(SaveOneGibibyteFromLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
