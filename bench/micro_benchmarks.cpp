// Throughput of the readers every hook run leans on: the line reader, the tokenizer and the
// rewrite of a resource settings file, in bytes per second of input. The texts are the ones the
// project generator writes. The file rewrite works in ./bench-scratch and flushes like a run does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "QentHandleResource.h"
#include "settings/resource_defaults.h"
#include "synthetic_project.h"
#include "text/text.h"

namespace {

const std::string& NodeList() {
    static const std::string text = qent::bench::NodeListText(qent::bench::SyntheticTree({1000, 10000}));
    return text;
}

std::vector<std::string_view> LinesOf(const std::string& text) {
    std::vector<std::string_view> lines;
    qent::text::LineReader reader(text, qent::text::kLineBufferBytes);
    std::string_view line;
    while (reader.Next(line)) lines.push_back(line);
    return lines;
}

void BM_LineReaderNodeList(benchmark::State& state) {
    const std::string& text = NodeList();
    for (auto _ : state) {
        qent::text::LineReader reader(text, qent::text::kLineBufferBytes);
        std::string_view line;
        size_t count = 0;
        while (reader.Next(line)) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LineReaderNodeList);

void BM_LineReaderSettingsFile(benchmark::State& state) {
    const std::string text = qent::bench::ResourceSettingsText(100000, 1);
    for (auto _ : state) {
        qent::text::LineReader reader(text);  // whole lines of any length, as the settings rewrite reads
        std::string_view line;
        size_t count = 0;
        while (reader.Next(line)) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LineReaderSettingsFile);

void TokenizeLines(benchmark::State& state, const std::string& text, std::string_view separatorBytes) {
    const std::vector<std::string_view> lines = LinesOf(text);
    const qent::text::Separators separators(separatorBytes);
    for (auto _ : state) {
        for (std::string_view line : lines) {
            const auto fields = qent::text::FirstFields<5>(line, separators);
            benchmark::DoNotOptimize(fields);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_TokenizerNodeList(benchmark::State& state) {
    TokenizeLines(state, NodeList(), "\t,\r\n");
}
BENCHMARK(BM_TokenizerNodeList);

void BM_TokenizerTaskSettings(benchmark::State& state) {
    std::string text;
    for (int task = 0; task < 1000; ++task) text += qent::bench::TaskSettingsText(6, task);
    TokenizeLines(state, text, " ,():=;\r\n");
}
BENCHMARK(BM_TokenizerTaskSettings);

// The text work of the rewrite alone: the old file's bytes in, the new file's bytes out.
void BM_ForceResourceDefaults(benchmark::State& state) {
    const std::string text = qent::bench::ResourceSettingsText(static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        bool changed = false;
        const std::string out = qent::ForceResourceDefaults(text, 1252, changed);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ForceResourceDefaults)->Arg(1000)->Arg(100000);

// The whole export on a real file that has a setting off its default: held open, read, its new
// content written to a new file, flushed, renamed over it, the folder flushed.
void BM_SetResourceDefaultFile(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::absolute("bench-scratch");
    std::filesystem::create_directories(folder);
    const std::string name = "Lines" + std::to_string(state.range(0));
    const std::string text = qent::bench::ResourceSettingsText(static_cast<int>(state.range(0)), 1, true);
    const std::string dir = folder.string();
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::ofstream out(folder / (name + ".SET"), std::ios::binary | std::ios::trunc);
            out << text;
        }
        state.ResumeTiming();
        if (QentSetResourceDefault(dir.c_str(), name.c_str()) == QENT_SETTINGS_FAILED) {
            state.SkipWithError("QentSetResourceDefault failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SetResourceDefaultFile)->Arg(1000)->Arg(100000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
