// Documents shared by the data-tree benchmarks (JSON and RSON): nine texts of different shapes,
// six of about 2 MB and three smaller ones made mostly of short strings, generated in code at
// first use and kept to the end of the process, so every benchmark runs
// alone or in any order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/heap_table.h"
#include "engine/core/json.h"
#include "engine/core/mem_block.h"
#include "engine/core/variant.h"

// Text size each generated benchmark document reaches (about; the last record may pass it).
constexpr std::size_t BENCH_TEXT_BYTES = 2 * 1024 * 1024;

// The heap table the benchmarks allocate from: an already published one, else one of its own,
// kept to the end of the process. No benchmark tears it down, so each runs alone and in any
// order; the other heaps are large enough for the 2D benchmark's textures and render target
// (they come from the device heap).
inline void ensureBenchHeaps() {
    static HeapTableSetup* setup = [] {
        if (heapTable())
            return static_cast<HeapTableSetup*>(nullptr);
        auto* s = new HeapTableSetup(HeapTableConfig::sized(256 << 20, 64 << 20));
        s->create();
        return s;
    }();
    (void)setup;
}

namespace bench_documents {

inline std::uint32_t nextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

inline std::u16string wordText(std::uint32_t& state, const char* prefix) {
    std::string text = prefix;
    text += std::to_string(nextRandom(state) % 100000);
    const int extra = static_cast<int>(nextRandom(state) % 12);
    for (int i = 0; i < extra; ++i)
        text += static_cast<char>('a' + nextRandom(state) % 26);
    return std::u16string(text.begin(), text.end());
}

inline RVariant floatArray(std::uint32_t& state, int count) {
    RVariant array;
    array.setEmptyArray();
    for (int i = 0; i < count; ++i)
        array.append(RVariant(static_cast<float>(nextRandom(state) % 100000) / 64.0f));
    return array;
}

// One entry: a table with scalars, typed arrays, a mixed array and a nested table.
inline RVariant benchRecord(std::uint32_t& state, std::int32_t id) {
    RVariant record;
    record.setEmptyTable();
    record.set(u"id", RVariant(id));
    record.set(u"name", RVariant(wordText(state, "name")));
    record.set(u"score", RVariant(static_cast<float>(nextRandom(state) % 10000) * 0.25f));
    record.set(u"enabled", RVariant((nextRandom(state) & 1) != 0));
    record.set(u"position", floatArray(state, 3));
    RVariant frames;
    frames.setEmptyArray();
    for (int i = 0; i < 6; ++i)
        frames.append(RVariant(static_cast<std::int32_t>(nextRandom(state) % 300)));
    record.set(u"frames", frames);
    RVariant tags;
    tags.setEmptyArray();
    for (int i = 0; i < 3; ++i)
        tags.append(RVariant(wordText(state, "tag")));
    tags.append(RVariant(static_cast<std::int32_t>(nextRandom(state) % 5000) - 2500));
    record.set(u"tags", tags);
    RVariant detail;
    detail.setEmptyTable();
    detail.set(u"label", RVariant(wordText(state, "label")));
    detail.set(u"weight", RVariant(static_cast<float>(nextRandom(state) % 1000) / 7.0f));
    detail.set(u"offset", floatArray(state, 2));
    record.set(u"detail", detail);
    return record;
}

// Text generators: each appends to out until it holds about approxBytes.

inline void appendInt(std::string& out, std::int64_t value) {
    out += std::to_string(value);
}

// A decimal with up to four fraction digits, negative now and then.
inline void appendDecimal(std::string& out, std::uint32_t& state) {
    const std::uint32_t whole = nextRandom(state) % 5000;
    if (nextRandom(state) % 4 == 0)
        out += '-';
    out += std::to_string(whole);
    out += '.';
    const int digits = 1 + static_cast<int>(nextRandom(state) % 4);
    for (int i = 0; i < digits; ++i)
        out += static_cast<char>('0' + nextRandom(state) % 10);
}

// Rows of a character move table: keys in no particular order (the reader sorts them),
// short names, ints, decimals, flags, a small command array and a nested hit box table.
inline std::string recordsText(std::size_t approxBytes) {
    static const char* const MOVE_NAMES[] = {"236P", "623K", "214S", "41236H", "5A", "2B", "j.C"};
    std::uint32_t state = 11u;
    std::string out = "{\"rows\":[";
    for (std::uint32_t row = 0; out.size() < approxBytes; ++row) {
        if (row > 0)
            out += ',';
        out += "{\"name\":\"move_";
        appendInt(out, row);
        out += "\",\"command\":\"";
        out += MOVE_NAMES[nextRandom(state) % 7];
        out += "\",\"startup\":";
        appendInt(out, 3 + nextRandom(state) % 30);
        out += ",\"active\":";
        appendInt(out, 1 + nextRandom(state) % 10);
        out += ",\"recovery\":";
        appendInt(out, 5 + nextRandom(state) % 40);
        out += ",\"damage\":";
        appendInt(out, nextRandom(state) % 3000);
        out += ",\"scale\":";
        appendDecimal(out, state);
        out += ",\"airOk\":";
        out += nextRandom(state) % 2 ? "true" : "false";
        out += ",\"cancel\":[";
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                out += ',';
            out += "\"";
            out += MOVE_NAMES[nextRandom(state) % 7];
            out += "\"";
        }
        out += "],\"hitBox\":{\"y\":";
        appendInt(out, nextRandom(state) % 200);
        out += ",\"x\":";
        appendInt(out, static_cast<std::int64_t>(nextRandom(state) % 200) - 100);
        out += ",\"w\":";
        appendInt(out, nextRandom(state) % 120);
        out += ",\"h\":";
        appendInt(out, nextRandom(state) % 120);
        out += "},\"sound\":null}";
    }
    out += "]}";
    return out;
}

// Long arrays of ints and decimals (frame data, curves).
inline std::string numbersText(std::size_t approxBytes) {
    std::uint32_t state = 23u;
    std::string out = "{\"curves\":[";
    for (std::uint32_t curve = 0; out.size() < approxBytes; ++curve) {
        if (curve > 0)
            out += ',';
        out += "[";
        for (int i = 0; i < 256; ++i) {
            if (i > 0)
                out += ',';
            if (curve % 2 == 0)
                appendInt(out, static_cast<std::int64_t>(nextRandom(state) % 200000) - 100000);
            else
                appendDecimal(out, state);
        }
        out += "]";
    }
    out += "]}";
    return out;
}

// Dialogue lines: long strings with escapes and Japanese (three-byte UTF-8) text.
inline std::string textText(std::size_t approxBytes) {
    static const char* const PIECES[] = {"これは試合前の台詞です。",
                                         "Round one, \\\"fight\\\"!",
                                         "\\tindented\\n",
                                         "勝者は誰だ？",
                                         "caf\\u00e9 and na\\u00efve",
                                         "path\\\\to\\\\file",
                                         "plain ascii words here ",
                                         "「必殺技」を使え！",
                                         "\\u3042\\u3044\\u3046"};
    std::uint32_t state = 37u;
    std::string out = "{\"lines\":[";
    for (std::uint32_t line = 0; out.size() < approxBytes; ++line) {
        if (line > 0)
            out += ',';
        out += "{\"speaker\":\"chara";
        appendInt(out, nextRandom(state) % 16);
        out += "\",\"text\":\"";
        const int pieces = 3 + static_cast<int>(nextRandom(state) % 8);
        for (int i = 0; i < pieces; ++i)
            out += PIECES[nextRandom(state) % 9];
        out += "\",\"voice\":\"voice/line_";
        appendInt(out, line);
        out += ".ogg\"}";
    }
    out += "]}";
    return out;
}

// Nested tables and arrays 48 levels deep, many times over.
inline std::string deepText(std::size_t approxBytes) {
    std::uint32_t state = 41u;
    std::string out = "[";
    for (std::uint32_t tree = 0; out.size() < approxBytes; ++tree) {
        if (tree > 0)
            out += ',';
        constexpr int DEPTH = 48;
        for (int level = 0; level < DEPTH; ++level) {
            if (level % 2 == 0) {
                out += "{\"level\":";
                appendInt(out, level);
                out += ",\"child\":";
            } else {
                out += "[";
                appendInt(out, nextRandom(state) % 1000);
                out += ",";
            }
        }
        out += "\"leaf\"";
        for (int level = DEPTH - 1; level >= 0; --level)
            out += level % 2 == 0 ? "}" : "]";
    }
    out += "]";
    return out;
}

// Hand-edited settings: // and /* */ comments, commas after last members and elements, CR LF.
inline std::string relaxedText(std::size_t approxBytes) {
    std::uint32_t state = 53u;
    std::string out = "// edited by hand\r\n{\r\n\t\"entries\": [\r\n";
    for (std::uint32_t entry = 0; out.size() < approxBytes; ++entry) {
        out += "\t\t/* entry ";
        appendInt(out, entry);
        out += " */\r\n\t\t{\r\n\t\t\t\"key\": \"option";
        appendInt(out, entry);
        out += "\", // the option's name\r\n\t\t\t\"value\": ";
        appendInt(out, nextRandom(state) % 100);
        out += ",\r\n\t\t\t\"range\": [0, 100,],\r\n\t\t\t\"step\": ";
        appendDecimal(out, state);
        out += ",\r\n\t\t},\r\n";
    }
    out += "\t],\r\n}\r\n";
    return out;
}

// The generated table document behind the writer-layout text: entries under "entries", an
// index from each name to its entry under "index", a few header members.
inline RVariant recordTree(std::size_t approxBytes) {
    ensureBenchHeaps();
    std::uint32_t state = 20240601u;
    const auto count = static_cast<std::int32_t>(approxBytes / 330 + 1);
    RVariant entries;
    entries.setEmptyArray();
    RVariant index;
    index.setEmptyTable();
    for (std::int32_t id = 0; id < count; ++id) {
        RVariant record = benchRecord(state, id);
        index.set(record.get(u"name").stringView(), RVariant(id));
        entries.append(record);
    }
    RVariant root;
    root.setEmptyTable();
    root.set(u"@fileType", RVariant(u"bench/document"));
    root.set(u"@version", RVariant(std::int32_t(1)));
    root.set(u"entries", entries);
    root.set(u"index", index);
    return root;
}

// The writer's own layout, as saves are written: header line, tabs, CR LF, commas after last
// members, keys sorted.
inline std::string writerText(std::size_t approxBytes) {
    // The writer's text runs about 1.4 bytes per RSON image byte.
    const RRef<RMemBlock> block =
        writeJsonDocument(recordTree(approxBytes * 10 / 14), true, u"\r\n", std::nullopt, true,
                          false, TEXT_ENCODING_UTF8);
    return std::string(reinterpret_cast<const char*>(block->data()), block->size());
}

// A short lower-case word of minLength to maxLength letters.
inline void appendLetters(std::string& out, std::uint32_t& state, int minLength, int maxLength) {
    const int length =
        minLength + static_cast<int>(nextRandom(state) % (maxLength - minLength + 1));
    for (int i = 0; i < length; ++i)
        out += static_cast<char>('a' + nextRandom(state) % 26);
}

// A distinct short key for index: two or three letters, a dash and more letters, so keys sort in
// index order.
inline void appendCodeKey(std::string& out, std::uint32_t index) {
    out += static_cast<char>('a' + index / (26 * 26 * 26) % 26);
    out += static_cast<char>('a' + index / (26 * 26) % 26);
    out += '-';
    out += static_cast<char>('A' + index / 26 % 26);
    out += static_cast<char>('A' + index % 26);
}

// A table of language codes and names: rows keyed by code, in order, each a small table of four
// short strings (now and then with accented letters, two-byte UTF-8).
inline std::string languagesText(std::uint32_t rows) {
    static const char* const SCRIPTS[] = {"Latn", "Cyrl", "Arab", "Hans", "Deva", "Grek"};
    std::uint32_t state = 61u;
    std::string out = "{";
    for (std::uint32_t row = 0; row < rows; ++row) {
        if (row > 0)
            out += ',';
        out += '"';
        appendCodeKey(out, row);
        out += "\":{\"code\":\"";
        appendCodeKey(out, row);
        out += "\",\"name\":\"";
        appendLetters(out, state, 4, 12);
        out += "\",\"native\":\"";
        appendLetters(out, state, 2, 6);
        if (nextRandom(state) % 4 == 0)
            out += "\xC3\xA9"; // é
        appendLetters(out, state, 1, 5);
        out += "\",\"script\":\"";
        out += SCRIPTS[nextRandom(state) % 6];
        out += "\"}";
    }
    out += "}";
    return out;
}

// An array of pairs of short texts (a phrase book): [source, translation] arrays.
inline std::string pairsText(std::uint32_t pairs) {
    std::uint32_t state = 67u;
    std::string out = "[";
    for (std::uint32_t pair = 0; pair < pairs; ++pair) {
        if (pair > 0)
            out += ',';
        out += "[\"";
        appendLetters(out, state, 3, 9);
        out += ' ';
        appendLetters(out, state, 2, 8);
        out += "\",\"";
        appendLetters(out, state, 3, 9);
        out += ' ';
        appendLetters(out, state, 2, 10);
        out += "\"]";
    }
    out += "]";
    return out;
}

// An endpoint catalogue: services keyed by short names, each with a few short members and a
// table of regions keyed by short names, each region a table of short strings; three levels of
// tables under the root, keys in order.
inline std::string catalogueText(std::uint32_t services) {
    static const char* const REGIONS[] = {"ap-east", "ap-south", "eu-central", "eu-north",
                                          "eu-west", "sa-east",  "us-east",    "us-west"};
    static const char* const PROTOCOLS[] = {"http", "https"};
    std::uint32_t state = 71u;
    std::string out = "{";
    for (std::uint32_t service = 0; service < services; ++service) {
        if (service > 0)
            out += ',';
        out += '"';
        appendCodeKey(out, service);
        out += "\":{\"endpoints\":{";
        const std::uint32_t first = nextRandom(state) % 3;
        bool firstRegion = true;
        for (std::uint32_t region = first; region < 8; ++region) {
            if (!firstRegion)
                out += ',';
            firstRegion = false;
            out += '"';
            out += REGIONS[region];
            out += "\":{\"hostname\":\"";
            appendLetters(out, state, 3, 8);
            out += '.';
            out += REGIONS[region];
            out += ".example\",\"protocol\":\"";
            out += PROTOCOLS[nextRandom(state) % 2];
            out += "\",\"signature\":\"v";
            out += static_cast<char>('2' + nextRandom(state) % 3);
            out += "\"}";
        }
        out += "},\"name\":\"";
        appendLetters(out, state, 3, 10);
        out += "\",\"partition\":\"main\"}";
    }
    out += "}";
    return out;
}

} // namespace bench_documents

// One benchmark document: its name, its UTF-8 JSON text and whether the text uses comments or
// trailing commas (RapidJSON then parses with its relaxed flags).
struct BenchDocument {
    const char* name;
    std::string text;
    bool relaxed;
};

constexpr int BENCH_DOCUMENT_COUNT = 9;

inline const char* benchDocumentName(int index) {
    static const char* const NAMES[BENCH_DOCUMENT_COUNT] = {"records",   "numbers", "text",
                                                            "deep",      "writer",  "relaxed",
                                                            "languages", "pairs",   "catalogue"};
    return NAMES[index];
}

// The document at index (0 to BENCH_DOCUMENT_COUNT - 1), made at first use, never freed.
inline const BenchDocument& benchDocument(int index) {
    static BenchDocument* documents[BENCH_DOCUMENT_COUNT] = {};
    BenchDocument*& slot = documents[index];
    if (!slot) {
        ensureBenchHeaps();
        using namespace bench_documents;
        constexpr std::size_t SIZE = BENCH_TEXT_BYTES;
        switch (index) {
        case 0:
            slot = new BenchDocument{benchDocumentName(index), recordsText(SIZE), false};
            break;
        case 1:
            slot = new BenchDocument{benchDocumentName(index), numbersText(SIZE), false};
            break;
        case 2:
            slot = new BenchDocument{benchDocumentName(index), textText(SIZE), false};
            break;
        case 3:
            slot = new BenchDocument{benchDocumentName(index), deepText(SIZE), false};
            break;
        case 4:
            slot = new BenchDocument{benchDocumentName(index), writerText(SIZE), true};
            break;
        case 5:
            slot = new BenchDocument{benchDocumentName(index), relaxedText(SIZE), true};
            break;
        case 6:
            slot = new BenchDocument{benchDocumentName(index), languagesText(8000), false};
            break;
        case 7:
            slot = new BenchDocument{benchDocumentName(index), pairsText(20000), false};
            break;
        default:
            slot = new BenchDocument{benchDocumentName(index), catalogueText(300), false};
            break;
        }
    }
    return *slot;
}
