// Reading an exchange model of 100,000 vertices (two groups of 50,000, about 5 MB of JSON) into
// ModelData, from JSON and from RSON, against RapidJSON's DOM parse of the same JSON with a
// walk that copies its arrays into vectors. The JSON path is also split into the parse alone
// and the reader over an already parsed tree.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "engine/core/value_document.h"
#include "engine/scene/exchange_model.h"
#include "engine/scene/model_data.h"
#include "tools/writers/exchange_model_writer.h"

namespace {

constexpr std::uint32_t BENCH_MODEL_GROUPS = 2;
constexpr std::uint32_t BENCH_MODEL_GROUP_VERTICES = 50000;
constexpr std::uint32_t BENCH_MODEL_GROUP_TRIANGLES = 35000;

// Positions on a quarter grid and texture coordinates in eighths (short decimal texts), and
// 35,000 triangles of random vertices per group.
ExchangeModel benchExchangeModel() {
    ExchangeModel model;
    model.materials.push_back({});
    std::uint32_t seed = 7;
    for (std::uint32_t g = 0; g < BENCH_MODEL_GROUPS; ++g) {
        ExchangeModelGroup group;
        group.name = u"group" + std::u16string(1, static_cast<char16_t>(u'0' + g));
        const auto quarter = [&seed] {
            return static_cast<float>(bench_documents::nextRandom(seed) % 100) / 4.0f;
        };
        const auto eighth = [&seed] {
            return static_cast<float>(bench_documents::nextRandom(seed) % 8) / 8.0f;
        };
        for (std::uint32_t v = 0; v < BENCH_MODEL_GROUP_VERTICES; ++v) {
            group.positions.insert(group.positions.end(), {quarter(), quarter(), quarter()});
            group.texCoordSets.resize(1);
            group.texCoordSets[0].insert(group.texCoordSets[0].end(), {eighth(), eighth()});
        }
        for (std::uint32_t t = 0; t < BENCH_MODEL_GROUP_TRIANGLES; ++t) {
            for (int k = 0; k < 3; ++k)
                group.indices.push_back(static_cast<std::int32_t>(
                    bench_documents::nextRandom(seed) % BENCH_MODEL_GROUP_VERTICES));
        }
        model.groups.push_back(std::move(group));
    }
    return model;
}

struct BenchModelFiles {
    RRef<RMemBlock> json;
    RRef<RMemBlock> rson;
    std::string jsonText;
};

const BenchModelFiles& benchModelFiles() {
    static const BenchModelFiles files = [] {
        ensureBenchHeaps();
        const ExchangeModel model = benchExchangeModel();
        BenchModelFiles f;
        f.json = encodeExchangeModel(model, DocumentForm::jsonText);
        f.rson = encodeExchangeModel(model, DocumentForm::rson);
        f.jsonText.assign(reinterpret_cast<const char*>(f.json->data()), f.json->size());
        return f;
    }();
    return files;
}

void setModelCounters(benchmark::State& state, const RRef<RMemBlock>& block) {
    state.counters["fileBytes"] = static_cast<double>(block->size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(block->size()));
}

void readModelBlock(benchmark::State& state, const RRef<RMemBlock>& block) {
    for (auto _ : state) {
        ModelData model;
        if (!readExchangeModel(block, model) ||
            model.groupAt(1)->vertexCount() != BENCH_MODEL_GROUP_VERTICES) {
            state.SkipWithError("the model does not read");
            break;
        }
        benchmark::DoNotOptimize(model.groupAt(0)->positions.data());
    }
    setModelCounters(state, block);
}

void BM_ExchangeModelJson(benchmark::State& state) {
    readModelBlock(state, benchModelFiles().json);
}

void BM_ExchangeModelRson(benchmark::State& state) {
    readModelBlock(state, benchModelFiles().rson);
}

// The parse share of the JSON path: the tree built and freed, nothing read from it.
void BM_ExchangeModelJsonParseOnly(benchmark::State& state) {
    const RRef<RMemBlock>& block = benchModelFiles().json;
    for (auto _ : state) {
        const RVariant tree = parseValueDocument(block);
        benchmark::DoNotOptimize(tree.tag());
    }
    setModelCounters(state, block);
}

// The reader share: the same tree parsed once, read into fresh model data each time.
void BM_ExchangeModelJsonReadOnly(benchmark::State& state) {
    const RRef<RMemBlock>& block = benchModelFiles().json;
    const RVariant tree = parseValueDocument(block);
    for (auto _ : state) {
        ModelData model;
        if (!readExchangeModelDocument(model, tree)) {
            state.SkipWithError("the model does not read");
            break;
        }
        benchmark::DoNotOptimize(model.groupAt(0)->positions.data());
    }
    setModelCounters(state, block);
}

std::vector<float> copyRapidFloats(const rapidjson::Value& array) {
    std::vector<float> out;
    if (!array.IsArray())
        return out;
    out.reserve(array.Size());
    for (const rapidjson::Value& v : array.GetArray())
        out.push_back(v.IsNumber() ? v.GetFloat() : 0.0f);
    return out;
}

// RapidJSON's DOM over the same text (the UTF-8 mark skipped), then every group's streams
// copied out as the reader copies them.
void BM_ExchangeModelRapidJson(benchmark::State& state) {
    const std::string& text = benchModelFiles().jsonText;
    const std::size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (auto _ : state) {
        rapidjson::Document doc;
        // The engine's JSON writer opens with a comment line and leaves trailing commas.
        doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
            text.data() + skip, text.size() - skip);
        if (doc.HasParseError() || !doc.IsObject() || !doc["node"].IsArray()) {
            state.SkipWithError("the text does not parse");
            break;
        }
        std::size_t values = 0;
        for (const rapidjson::Value& group : doc["node"].GetArray()) {
            const std::vector<float> positions = copyRapidFloats(group["position"]);
            const std::vector<float> uv = copyRapidFloats(group["texCoordSet"][0]);
            std::vector<std::uint16_t> indices;
            for (const rapidjson::Value& i : group["index"].GetArray())
                indices.push_back(static_cast<std::uint16_t>(i.IsInt() ? i.GetInt() : 0));
            values += positions.size() + uv.size() + indices.size();
        }
        benchmark::DoNotOptimize(values);
    }
    setModelCounters(state, benchModelFiles().json);
}

} // namespace

BENCHMARK(BM_ExchangeModelJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeModelJsonParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeModelJsonReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeModelRson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeModelRapidJson)->Unit(benchmark::kMillisecond);
