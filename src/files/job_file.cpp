#include "files/job_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "core/byte_order.h"
#include "core/printable_text.h"
#include "files/input_file.h"
#include "files/safe_file.h"
#include "files/text_lines.h"
#include "geometry/rounding.h"
#include "store/layer_ops.h"
#include "store/page_memory.h"

namespace zarn {

namespace {

constexpr int LayerShiftOnImport = 20;

}  // namespace

void PackJobRecord(const JobRecord& r, char* out) {
    out[0] = static_cast<char>(r.kind);
    out[1] = static_cast<char>(r.auxA);
    out[2] = static_cast<char>(r.auxB);
    PutInt32LE(out + 3, r.x);
    PutInt32LE(out + 7, r.y);
    PutInt32LE(out + 11, r.z);
}

JobRecord UnpackJobRecord(const char* in) {
    JobRecord r;
    r.kind = static_cast<uint8_t>(in[0]);
    r.auxA = static_cast<uint8_t>(in[1]);
    r.auxB = static_cast<uint8_t>(in[2]);
    r.x = GetInt32LE(in + 3);
    r.y = GetInt32LE(in + 7);
    r.z = GetInt32LE(in + 11);
    return r;
}

void PackLayerName(const std::string& name, int32_t out[3]) {
    std::string padded = name.substr(0, 12);
    padded.resize(12, ' ');
    for (int group = 0; group < 3; ++group) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(padded[group * 4 + i]);
        out[group] = static_cast<int32_t>(v);
    }
}

std::string UnpackLayerName(const int32_t packed[3]) {
    std::string name;
    for (int group = 0; group < 3; ++group) {
        const uint32_t v = static_cast<uint32_t>(packed[group]);
        for (int shift = 24; shift >= 0; shift -= 8) {
            const char c = static_cast<char>((v >> shift) & 0xFF);
            if (c != 0) name.push_back(c);
        }
    }
    if (name.size() > 30) name.resize(30);
    return name;
}

namespace {

// The records of every layer's chain, in chain order, with the drawing's extents over them: gathered
// in one walk, so that the chains (scattered in memory after a sort or a paste) are walked only once.
struct ChainRecords {
    std::array<PageVector<const EntityRecord*>, LayerTable::LayerCount + 1> layer;  // geometry (kinds below 20)
    Extents extents;
};

void GatherChainRecords(const DrawingStore& store, ChainRecords& out) {
    Extents& e = out.extents;
    const auto take = [&](int layer, const EntityRecord* r) {
        if (r->kind >= 20)
            return;
        out.layer[layer].push_back(r);
        if (r->kind == RecordKind::ArcCenter)
            return;
        e.minX = std::min(e.minX, r->x);
        e.maxX = std::max(e.maxX, r->x);
        e.minY = std::min(e.minY, r->y);
        e.maxY = std::max(e.maxY, r->y);
    };
    // The layers are walked side by side, a record of each in turn: where several layers were filled
    // together their records lie mixed in memory, and walking one chain after another would wait for
    // memory at every record; side by side, those waits overlap.
    std::array<const EntityRecord*, LayerTable::LayerCount> at{};
    std::array<int, LayerTable::LayerCount> layers{};
    int walking = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (store.ChainEmpty(layer))
            continue;
        at[walking] = store.First(layer);
        layers[walking++] = layer;
    }
    // A lone layer needs no more room than the store has nodes; untouched capacity costs address space.
    if (walking == 1)
        out.layer[layers[0]].reserve(store.NodeCount());
    while (walking > 0) {
        for (int i = 0; i < walking;) {
            take(layers[i], at[i]);
            at[i] = at[i]->next;
            if (!store.IsNil(at[i])) {
                ++i;
                continue;
            }
            --walking;
            at[i] = at[walking];
            layers[i] = layers[walking];
        }
    }
    // As the drawing's extents are computed everywhere else.
    e.width = static_cast<double>(e.maxX) - e.minX;
    e.height = static_cast<double>(e.maxY) - e.minY;
    if (e.width == 0.0)
        e.width = 1.0;
    if (e.height == 0.0)
        e.height = 1.0;
}

// Writes the job record by record into `sink(const char*, size)`, a modest buffer at a time.
template <class Sink>
void WriteJobRecords(Workspace& ws, Sink&& sink, SavedRecordVisitor* visitor = nullptr) {
    const DrawingStore& store = ws.store;
    const LayerTable& layers = ws.layers;
    ChainRecords chains;
    GatherChainRecords(store, chains);
    const Extents& extents = chains.extents;

    constexpr std::size_t BufferRecords = 16384;  // 240 KiB
    std::vector<char> buffer(BufferRecords * JobRecordSize);
    char* const begin = buffer.data();
    char* const limit = begin + buffer.size();
    char* out = begin;

    // One buffer for every record: the fields a record does not set keep what the previous one held.
    JobRecord buf;
    const auto emit = [&]() {
        PackJobRecord(buf, out);
        out += JobRecordSize;
        if (out == limit) {
            sink(begin, static_cast<std::size_t>(out - begin));
            out = begin;
        }
    };

    buf.kind = 99;
    buf.auxA = 0;
    buf.auxB = static_cast<uint8_t>(ws.DecimalPlaces);
    buf.x = JobFormatVersion;
    buf.y = RoundCoord(ws.job.headerValue);
    buf.z = RoundCoord(ws.UnitScale);
    emit();

    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const LayerRecord& l = layers[layer];
        buf.kind = static_cast<uint8_t>(200 + layer);
        buf.auxA = 0;
        buf.auxB = 1;
        buf.x = l.status;
        buf.y = l.depth;
        buf.z = l.valueP;
        emit();
        int32_t name[3];
        PackLayerName(l.name, name);
        buf.auxA = l.toolNumber;
        buf.auxB = 2;
        buf.x = name[0];
        buf.y = name[1];
        buf.z = name[2];
        emit();
        buf.auxB = 3;
        buf.x = l.xyFeed;
        buf.y = l.zFeedOrPower;
        buf.z = RoundCoord(l.rotaryAngle * 1000.0);
        emit();
        buf.auxB = 4;
        buf.x = l.valueQ1;
        buf.y = l.valueQ2;
        buf.z = l.valueQ3;
        emit();
    }

    buf.kind = 90;
    buf.x = RoundCoord(extents.width);
    buf.y = RoundCoord(extents.height);
    buf.z = 0;
    emit();
    buf.kind = 86;
    buf.x = ws.job.v1;
    buf.y = ws.job.v2;
    buf.z = ws.job.v3;
    emit();
    buf.kind = 87;
    buf.auxB = 4;
    buf.x = ws.job.w1;
    buf.y = 1;
    buf.z = 0;
    emit();
    buf.auxB = 5;
    buf.x = UserToStored(ws.job.endingX, ws.UnitScale);
    buf.y = UserToStored(ws.job.endingY, ws.UnitScale);
    buf.z = ws.job.endingMode;
    emit();
    buf.kind = 110;
    buf.auxB = 4;
    buf.x = buf.y = buf.z = 0;
    emit();

    // The records are known in order now: fetch a few ahead, so that a chain scattered in memory
    // does not wait for each record in turn.
    constexpr std::size_t Ahead = 16;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (store.ChainEmpty(layer)) continue;
        buf.kind = 55;
        buf.x = layer;
        emit();
        const PageVector<const EntityRecord*>& records = chains.layer[layer];
        const std::size_t total = records.size();
        for (std::size_t i = 0; i < total; ++i) {
            if (i + Ahead < total)
                __builtin_prefetch(records[i + Ahead]);
            const EntityRecord* r = records[i];
            if (visitor)
                visitor->Saved(layer, *r);
            buf.kind = r->kind;
            buf.x = r->x;
            buf.y = r->y;
            buf.z = r->z;
            emit();
        }
    }
    if (out != begin)
        sink(begin, static_cast<std::size_t>(out - begin));
}

}  // namespace

std::string JobFileBytes(Workspace& ws) {
    std::string bytes;
    WriteJobRecords(ws, [&bytes](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

std::string UndoSnapshotPath(const Workspace& ws) {
    return (std::filesystem::path(ws.ProgramDir) / UndoSnapshotName).string();
}

std::string SaveErrorText(const std::string& path, const std::string& reason) {
    return "  Error saving file !!: " + PrintableText(path) + ": " + reason;
}

std::string OpenErrorText(const std::string& path, const std::string& reason) {
    return "ERROR OPENING " + PrintableText(path) + " !!: " + reason;
}

bool SaveJob(Workspace& ws, const std::string& name, bool undo, SavedRecordVisitor* visitor) {
    const std::string path = undo ? UndoSnapshotPath(ws) : name;
    ws.ShowPrompt("SAVING " + PrintableText(name) + " ...");
    // Written as it is built: a job of millions of records never exists twice in memory.
    SafeFileWriter file;
    bool ok = file.Open(path);
    if (ok) {
        WriteJobRecords(ws, [&file](const char* data, std::size_t size) { file.Write(data, size); }, visitor);
        ok = file.Commit();
    }
    if (!ok) {
        ws.ShowPrompt(SaveErrorText(path, file.Error()));
        return false;
    }
    ws.ShowPrompt(" ");
    return true;
}

namespace {

void ApplyHeaderUnits(Workspace& ws, const JobRecord& header) {
    // The header's scale decides the unit; a damaged or foreign value falls back to inch/1000.
    switch (header.z) {
        case 100: ws.ApplyUnitMode(3); break;
        case 1000: ws.ApplyUnitMode(1); break;
        case 10000: ws.ApplyUnitMode(2); break;
        default:
            ws.UnitScale = 1000.0;
            ws.DecimalPlaces = 3;
            return;
    }
    if (header.auxB <= 6) ws.DecimalPlaces = header.auxB;
}

void ReadLayerSettings(Workspace& ws, const JobRecord& r, int layer) {
    LayerRecord& l = ws.layers[layer];
    switch (r.auxB) {
        case 1:
            l.status = static_cast<uint8_t>(std::clamp<int32_t>(r.x, LayerStatus::Off, LayerStatus::Live));
            l.depth = r.y;
            l.valueP = static_cast<int16_t>(r.z);
            break;
        case 2: {
            const int32_t packed[3] = {r.x, r.y, r.z};
            l.name = UnpackLayerName(packed);
            // A tool slot that does not exist would be cut with nothing sensible: make it a drafting layer.
            l.toolNumber = r.auxA <= 30 ? r.auxA : 0;
            break;
        }
        case 3:
            l.xyFeed = r.x;
            l.zFeedOrPower = r.y;
            l.rotaryAngle = r.z / 1000.0;
            break;
        case 4:
            l.valueQ1 = r.x;
            l.valueQ2 = r.y;
            l.valueQ3 = r.z;
            break;
        default: break;
    }
}

// What a read that stopped at the full store says, after the store's own " MEMORY FULL !!! ".
void ReportStoreFull(Workspace& ws, const std::string& name) {
    ws.ShowError(PrintableText(name) + ": the job does not fit the drawing store; only part of it was read");
}

// Reads binary job records into the workspace. `layerShift` is 0 for Open and 20 for Import Job.
// False when the store filled up before every record was read.
bool ReadBinaryJob(Workspace& ws, std::string_view bytes, const std::string& name, bool clear,
                   int layerShift) {
    DrawingStore& store = ws.store;
    const std::size_t count = bytes.size() / JobRecordSize;  // a trailing partial record is ignored
    const char* data = bytes.data();
    const JobRecord header = UnpackJobRecord(data);
    const int32_t version = header.x;
    ws.job.headerValue = header.y;
    const bool surface = header.auxA == '!';
    ApplyHeaderUnits(ws, header);
    if (clear) ClearDrawing(ws);
    store.FindChainTails();
    // Every node the records need, at once rather than batch by batch.
    std::size_t geometry = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const auto kind = static_cast<uint8_t>(data[i * JobRecordSize]);
        geometry += kind >= 1 && kind <= 54 ? 1 : 0;
    }
    store.ReserveAppends(geometry);

    // Where each layer's records go next. Kept here (not in the store's tails) so that a layer met
    // twice, as happens when several imported layers land on layer 50, keeps what it already got.
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails{};
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) tails[layer] = store.chainTail[layer];
    int currentLayer = 1;
    store.insertPoint = tails[1];

    bool complete = true;
    for (std::size_t i = 1; i < count; ++i) {
        JobRecord r = UnpackJobRecord(data + i * JobRecordSize);
        if (r.kind >= 1 && r.kind <= 54) {
            if (version < 11) {
                if (r.z == 0)
                    r.z = ZByLayer;
                else if (r.z == -1)
                    r.z = 0;
            }
            if (version < 20) {
                if (r.kind == 5)
                    r.kind = 7;
                else if (r.kind == 6)
                    r.kind = 8;
            }
            if (surface) {
                r.x ^= r.z;
                r.y ^= r.z;
            }
            store.AppendRecord(r.kind, r.x, r.y, r.z);
            if (store.memoryFull) {  // this record was dropped: stop here
                complete = false;
                break;
            }
        } else if (r.kind == 55) {
            if (r.x < 1 || r.x > LayerTable::LayerCount) continue;
            const int layer = std::min(r.x + layerShift, LayerTable::LayerCount);
            tails[currentLayer] = store.insertPoint;
            currentLayer = layer;
            store.insertPoint = tails[layer];
        } else if (r.kind == 86) {
            ws.job.v1 = r.x;
            ws.job.v2 = r.y;
            ws.job.v3 = r.z;
        } else if (r.kind == 87) {
            if (r.auxB == 4) {
                ws.job.w1 = r.x;
            } else if (r.auxB == 5) {
                ws.job.endingMode = static_cast<int16_t>(r.z);
                ws.job.endingX = r.x / ws.UnitScale;
                ws.job.endingY = r.y / ws.UnitScale;
                if (ws.job.endingMode < 5) ws.job.endingX = ws.job.endingY = 0.0;
            }
        } else if (r.kind >= 200) {
            const int fileLayer = r.kind - 200;
            if (fileLayer < 1 || fileLayer > LayerTable::LayerCount) continue;
            ReadLayerSettings(ws, r, std::min(fileLayer + layerShift, LayerTable::LayerCount));
        }
    }
    ws.ShowPrompt(" ");
    ws.LastJobFile = name;
    if (!complete) ReportStoreFull(ws, name);
    if (bytes.size() % JobRecordSize != 0)
        ws.ShowError(PrintableText(name) + ": the last record is incomplete");
    return complete;
}

// The header record as a writer of jobs leaves it: kind 'c', auxA 0 or '!' (surface data), auxB a
// number of decimals and x a format version. A text or any other file that merely starts with 'c'
// fails on one of them.
bool IsBinaryJob(std::string_view bytes) {
    if (bytes.size() < JobRecordSize) return false;
    const JobRecord header = UnpackJobRecord(bytes.data());
    return header.kind == 99 && (header.auxA == 0 || header.auxA == '!') && header.auxB <= MaxJobDecimals &&
           header.x >= 1 && header.x <= MaxJobVersion;
}

// The legacy text form is plain text that begins with a group of four integers. Anything else (an
// empty file, a binary header cut short, binary bytes) is not a job: reading it as text would give an
// empty job that looks like a success.
bool IsTextJob(std::string_view bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters other than tab, line ends, form feed and the DOS end-of-file mark.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) || c == 0x7F) return false;
    }
    TextCursor in(bytes);
    in.SkipSpace();
    int32_t value = 0;
    for (int i = 0; i < 4; ++i)
        if (!in.ReadInt(value)) return false;
    return true;
}

bool ReadTextJobBytes(Workspace& ws, std::string_view text, const std::string& name, bool clear);

// Reads a job's bytes: the binary form, or the legacy text form. False (with a message) when the
// bytes are not a job or the store filled up before all of it was read.
bool ReadJobBytes(Workspace& ws, std::string_view bytes, const std::string& name, bool clear,
                  int layerShift) {
    bool complete = false;
    if (IsBinaryJob(bytes)) {
        complete = ReadBinaryJob(ws, bytes, name, clear, layerShift);
    } else if (IsTextJob(bytes)) {
        ws.UnitScale = 1000.0;
        complete = ReadTextJobBytes(ws, bytes, name, clear);
        ws.ShowPrompt(" ");
    } else {
        ws.ShowError(PrintableText(name) + ": not a job file");
        return false;
    }
    // The drawing was replaced by part of a job: it belongs to no file now, so that a plain Save
    // cannot write it over the whole job (or over the job that was open before).
    if (!complete && clear) ws.JobName = "untitled";
    return complete;
}

}  // namespace

namespace {

// Maps a job file for reading; false (after "ERROR OPENING name !!: reason") when it cannot be.
bool OpenJobFile(Workspace& ws, const std::string& name, InputFile& file) {
    if (file.Open(name, MaxInputBytes(ws.store.RecordLimit())))
        return true;
    ws.ShowPrompt(OpenErrorText(name, file.Reason()));
    return false;
}

}  // namespace

bool OpenJob(Workspace& ws, const std::string& name, bool clear) {
    InputFile file;
    if (!OpenJobFile(ws, name, file))
        return false;
    return ReadJobBytes(ws, file.Data(), name, clear, 0);
}

bool ImportJob(Workspace& ws, const std::string& name) {
    InputFile file;
    if (!OpenJobFile(ws, name, file))
        return false;
    return ReadJobBytes(ws, file.Data(), name, false, LayerShiftOnImport);
}

bool RestoreUndoSnapshot(Workspace& ws) {
    const std::string path = UndoSnapshotPath(ws);
    {
        InputFile probe;
        if (!OpenJobFile(ws, path, probe))
            return false;
    }
    ClearDrawing(ws);
    return OpenJob(ws, path, false);
}

bool ReadTextJob(Workspace& ws, const std::string& name, bool clear) {
    InputFile file;
    if (!OpenJobFile(ws, name, file))
        return false;
    const std::string_view text = file.Data();
    if (!IsTextJob(text)) {
        ws.ShowError(PrintableText(name) + ": not a job file");
        return false;
    }
    return ReadTextJobBytes(ws, text, name, clear);
}

namespace {

bool ReadTextJobBytes(Workspace& ws, std::string_view text, const std::string& name, bool clear) {
    DrawingStore& store = ws.store;
    if (clear) ClearDrawing(ws);
    store.FindChainTails();
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails{};
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) tails[layer] = store.chainTail[layer];
    int currentLayer = 1;
    store.insertPoint = tails[1];

    TextCursor in(text);
    int errors = 0;
    int32_t version = 0;
    int lastLayer = 0;  // the layer of the last layer record, for the continuation groups 82..85

    const auto readGroup = [&](int32_t g[4]) -> bool {
        for (int i = 0; i < 4; ++i)
            if (!in.ReadInt(g[i])) return false;
        return true;
    };
    // A layer record's second group: tool number, and maybe the layer's name on the next line.
    const auto readLayerContinuation = [&](int layer) {
        int32_t g[4];
        if (!readGroup(g)) {
            ++errors;
            in.SkipLine();
            return;
        }
        if (layer == 0) return;
        if (g[0] == 85 && version >= 13) {
            ws.layers[layer].toolNumber = g[3] >= 0 && g[3] <= 30 ? static_cast<uint8_t>(g[3]) : 0;
            if (g[1] == 10) {
                in.SkipLine();
                std::string line;
                if (in.ReadLine(line)) ws.layers[layer].name = line.substr(0, 30);
            }
        }
    };

    bool complete = true;
    while (true) {
        in.SkipSpace();
        if (in.AtEnd()) break;
        int32_t g[4];
        if (!readGroup(g)) {
            ++errors;
            in.SkipLine();
            continue;
        }
        const int32_t kind = g[0];
        if (kind >= 1 && kind <= 54) {
            int32_t k = kind, z = g[3];
            if (version < 11) {
                if (z == 0)
                    z = ZByLayer;
                else if (z == -1)
                    z = 0;
            }
            if (version < 20) {
                if (k == 5)
                    k = 7;
                else if (k == 6)
                    k = 8;
            }
            store.AppendRecord(static_cast<uint8_t>(k), g[1], g[2], z);
            if (store.memoryFull) {  // this record was dropped: stop here
                complete = false;
                break;
            }
        } else if (kind == 55) {
            if (g[1] < 1 || g[1] > LayerTable::LayerCount) continue;
            tails[currentLayer] = store.insertPoint;
            currentLayer = g[1];
            store.insertPoint = tails[currentLayer];
        } else if (kind >= 61 && kind <= 81) {
            const int layer = kind - 60;
            LayerRecord& l = ws.layers[layer];
            l.status = static_cast<uint8_t>(std::clamp<int32_t>(g[1], LayerStatus::Off, LayerStatus::Live));
            l.depth = g[2];
            l.valueP = static_cast<int16_t>(g[3]);
            lastLayer = layer;
            readLayerContinuation(layer);
        } else if (kind >= 82 && kind <= 85) {
            readLayerContinuation(lastLayer);
        } else if (kind == 86) {
            ws.job.v1 = g[1];
            ws.job.v2 = g[2];
            ws.job.v3 = g[3];
        } else if (kind == 87) {
            ws.job.w1 = g[1];
        } else if (kind == 99) {
            version = g[1];
            ws.job.headerValue = g[2];
            if (version < 21) {
                ws.UnitScale = 1000.0;
                ws.DecimalPlaces = 3;
            }
        } else if (kind == 100) {
            in.SkipLine();
            if (g[2] == 1) {
                std::string line;
                if (in.ReadLine(line)) ws.job.comments[0] = line;
                if (in.ReadLine(line)) ws.job.comments[1] = line;
            }
        }
    }
    ws.ShowPrompt("Mirvex version 1 MVF file ");
    ws.LastJobFile = name;
    if (errors > 0) ws.ShowPrompt(" Errors encountered reading file !!");
    if (!complete) ReportStoreFull(ws, name);
    return complete;
}

}  // namespace

}  // namespace zarn
