// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a large data file, against RapidJSON's DOM as the
// yardstick. Every benchmark counts the bytes of the document's text as the
// writer lays it out, so that the ratio of two throughputs is the inverse
// ratio of their times on the same document.
#include "benchdocument.h"

#include "kvcore/json/jsonplaces.h"
#include "kvcore/json/jsonstream.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t DocumentBytes = 10'000'000;

struct TBenchData
{
    std::unique_ptr<TJSONObject> document;
    std::string text;
    // RapidJSON rejects hexadecimal values, so it gets the same text with
    // each 0xAARRGGBB colour written in decimal; everything else is identical.
    std::string decimalText;
    rapidjson::Document rapidDocument;
};

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "bench_json: %s\n", message.c_str());
    std::abort();
}

TBenchData MakeData()
{
    TBenchData data;
    data.document = MakeBenchDocument(DocumentBytes);
    data.text = WriteJSON(*data.document);
    data.decimalText = HexaToDecimal(data.text);

    // Both readers must accept their text, or the comparison means nothing.
    // (The texts need not match: the number text cuts digits off instead of
    // rounding, so a long fraction may lose one in its last place.)
    TJSONObject reread(nullptr);
    ReadJSON(reread, data.text);
    if (reread.Count() != data.document->Count())
        Fail("the document does not read back");
    data.rapidDocument.Parse(data.decimalText.data(), data.decimalText.size());
    if (data.rapidDocument.HasParseError())
        Fail(std::string("RapidJSON: ") + rapidjson::GetParseError_En(data.rapidDocument.GetParseError()) + " at "
             + std::to_string(data.rapidDocument.GetErrorOffset()));
    if (data.rapidDocument.MemberCount() != static_cast<rapidjson::SizeType>(reread.Count()))
        Fail("RapidJSON read another document");
    return data;
}

const TBenchData &Data()
{
    static const TBenchData data = MakeData();
    return data;
}

void SetThroughput(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(Data().text.size()));
}

// Freeing the tree is left out of the time, for both readers alike.
void BM_ReadKarvelin(benchmark::State &state)
{
    const std::string &text = Data().text;
    for (auto _ : state) {
        auto document = std::make_unique<TJSONObject>(nullptr);
        ReadJSON(*document, text);
        benchmark::DoNotOptimize(document.get());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetThroughput(state);
}

// The reader as kvtool lint runs it: noting where each value stands.
void BM_ReadKarvelinWithPlaces(benchmark::State &state)
{
    const std::string &text = Data().text;
    for (auto _ : state) {
        auto document = std::make_unique<TJSONObject>(nullptr);
        auto places = std::make_unique<TJSONPlaces>();
        ReadJSON(*document, text, TJSONEncoding::Utf8, places.get());
        benchmark::DoNotOptimize(document.get());
        benchmark::DoNotOptimize(places.get());
        state.PauseTiming();
        document.reset();
        places.reset();
        state.ResumeTiming();
    }
    SetThroughput(state);
}

void BM_ReadRapidJSON(benchmark::State &state)
{
    const std::string &text = Data().decimalText;
    for (auto _ : state) {
        auto document = std::make_unique<rapidjson::Document>();
        document->Parse(text.data(), text.size());
        if (document->HasParseError())
            state.SkipWithError("parse error");
        benchmark::DoNotOptimize(document.get());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetThroughput(state);
}

void BM_WriteKarvelin(benchmark::State &state)
{
    const TJSONObject &document = *Data().document;
    std::size_t written = 0;
    for (auto _ : state) {
        const std::string text = WriteJSON(document);
        benchmark::DoNotOptimize(text.data());
        written = text.size();
    }
    SetThroughput(state);
    state.counters["output_bytes"] = static_cast<double>(written);
}

void BM_WriteRapidJSON(benchmark::State &state)
{
    const rapidjson::Document &document = Data().rapidDocument;
    std::size_t written = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        // One tab per level, as our writer indents.
        writer.SetIndent('\t', 1);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
        written = buffer.GetSize();
    }
    SetThroughput(state);
    state.counters["output_bytes"] = static_cast<double>(written);
}

BENCHMARK(BM_ReadKarvelin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKarvelinWithPlaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteKarvelin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRapidJSON)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const TBenchData &data = Data();
    benchmark::AddCustomContext("document_bytes", std::to_string(data.text.size()));
    benchmark::AddCustomContext("rapidjson_input_bytes", std::to_string(data.decimalText.size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
