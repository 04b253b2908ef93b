#pragma once
// The MVF job file: fixed 15-byte little-endian records (kind, auxA, auxB, x, y, z), the undo
// snapshot written by Erase, merging another job ("Import Job"), and the legacy text form.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/workspace.h"

namespace zarn {

constexpr int JobRecordSize = 15;
constexpr int32_t JobFormatVersion = 50;
// What a job header may hold and still be taken for one (versions of later writers included).
constexpr int32_t MaxJobVersion = 999;
constexpr uint8_t MaxJobDecimals = 9;
constexpr const char* UndoSnapshotName = "Undo1.MVF";

struct JobRecord {
    uint8_t kind = 0;
    uint8_t auxA = 0;
    uint8_t auxB = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

void PackJobRecord(const JobRecord& r, char* out);
JobRecord UnpackJobRecord(const char* in);

// Layer names travel as three integers of four characters each, first character most significant.
void PackLayerName(const std::string& name, int32_t out[3]);
std::string UnpackLayerName(const int32_t packed[3]);

// Sees the drawing records a save writes, as it writes them: layer by layer, each layer's in chain
// order. A figure wanted of the same records is then taken without a walk of its own.
class SavedRecordVisitor {
  public:
    virtual ~SavedRecordVisitor() = default;
    virtual void Saved(int layer, const EntityRecord& record) = 0;
};

// "  Error saving file !!" with the file and the reason: "  Error saving file !!: NAME: REASON".
std::string SaveErrorText(const std::string& path, const std::string& reason);
// "ERROR OPENING NAME !!" with the reason: "ERROR OPENING NAME !!: No such file or directory".
std::string OpenErrorText(const std::string& path, const std::string& reason);

// Writes the whole job. With `undo` set, `name` is only shown and the file written is the undo
// snapshot in ProgramDir. False (after SaveErrorText) when the file could not be written;
// `visitor` has then seen all of the records, some or none.
bool SaveJob(Workspace& ws, const std::string& name, bool undo = false, SavedRecordVisitor* visitor = nullptr);
// The job's bytes as SaveJob writes them.
std::string JobFileBytes(Workspace& ws);

// Reads a binary job (or, failing the header, the legacy text form). With `clear` the drawing is
// emptied first, but only once the file is known to be a job. False when it could not be opened, is
// not a job ("not a job file"; the job is left alone), or did not fit the store (read only in part:
// what was read stays, but it must not be saved as the job). A binary file whose last record is cut
// short is read up to it, with the message "the last record is incomplete".
bool OpenJob(Workspace& ws, const std::string& name, bool clear);
// Merges a binary job into the current one, its layers shifted up by 20 (capped at 50); false as for
// OpenJob.
bool ImportJob(Workspace& ws, const std::string& name);
// Reads the legacy text form of the job file; false as for OpenJob.
bool ReadTextJob(Workspace& ws, const std::string& name, bool clear);

std::string UndoSnapshotPath(const Workspace& ws);
// "Undo Last" after Erase: the drawing is replaced by the snapshot.
bool RestoreUndoSnapshot(Workspace& ws);

}  // namespace zarn
