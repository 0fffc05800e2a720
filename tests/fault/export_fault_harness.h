// The harness of the export fault tests: the dictionary every run starts
// from, the edits with what each must leave, the fault modes, and the loop
// that fails each operation of a call in turn, with DorvanSetup.dll's twin
// run under the same fault and compared.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dictionary_builder.h"
#include "fault_injection.h"
#include "message_capture.h"
#include "test_files.h"

namespace dorvan::test {

namespace fs = std::filesystem;

using fault::Fault;
using fault::Operation;

struct Outcome {
    bool succeeded;
    size_t messages;
    std::string text = "";  // of the first message shown
};

// An export's twin in DorvanSetup, its paths in UTF-16 and naming a folder
// whose name the ANSI code page cannot spell: the message's id, or 0 (-1
// for a service function's failure), and its text.
using Twin = std::function<int(wchar_t *message, int messageChars)>;

// The four edits, each with the dictionary it must leave on success.
struct Edit {
    const char *name;
    std::function<bool()> call;
    Bytes after;
    bool reports;  // an installer action, which shows its failures
    Twin twin = nullptr;
};

class ExportFaults : public testing::Test {
protected:
    void Arrange(const TempDirectory &folder)
    {
        for (const auto &entry : fs::directory_iterator(folder.Path()))
            fs::remove(entry.path());
        WriteFileBytes(folder / "Geodict.dct", old_);
        WriteFileBytes(folder / "Geodict.000", ToBytes("an earlier copy"));
        WriteFileBytes(source_ / "GeoExt.gxt", entry_);
    }
    void Arrange() { Arrange(data_); }

    // Runs `call` once with the k-th operation of kind `operation` failing
    // (or short) for every k until a run passes without reaching the fault;
    // `check` judges each run. Where an installer action has a `twin`, the
    // twin runs first under the same fault and must give the same answer,
    // the same text and leave the same files. Returns the number of faults
    // injected. The twin's folder is `wide_`, named back as `data_` in its
    // text.
    int Loop(Fault kind, const std::function<Outcome()> &call, const std::function<void(const Outcome &, int)> &check,
             Operation operation = Operation::Any, const Twin &twin = nullptr);

    // Every file in the map data directory, with its bytes.
    std::map<std::string, Bytes> Files(const TempDirectory &folder) const
    {
        std::map<std::string, Bytes> files;
        for (const auto &entry : fs::directory_iterator(folder.Path()))
            files[entry.path().filename().string()] = ReadFileBytes(entry.path());
        return files;
    }

    std::map<std::string, Bytes> Files() const { return Files(data_); }
    Bytes Dictionary() const { return ReadFileBytes(dictionaryPath_); }
    std::vector<Edit> Edits();

    TempDirectory data_, source_, wide_{"\xd0\x96\xd1\x83\xd0\xba \xc5\x81ukasz"};  // "Жук Łukasz"
    const fs::path dictionaryPath_ = data_ / "Geodict.dct";
    const fs::path earlierCopy_ = data_ / "Geodict.000";
    const Bytes old_ = Concat({MakeRecord("Wlochy.GST"), MakeRecord("Pols0000.GST"), ToBytes("\x00opaque"),
                               MakeRecord("Niemcy.GST"), MakeRecord("POLS0000.gst")});
    const Bytes entry_ = Concat({MakeRecord("Pols0000.GST"), MakeRecord("Czechy.GST")});
    void *const owner_ = TestOwnerWindow();
    int twinsCompared_ = 0, twinsAgreed_ = 0;
};

// A failed installer action has shown exactly one message; success none.
void ExpectReported(const Outcome &outcome, int k);

// Each operation fails once, comes back short (then nothing more of its
// kind, or every operation failing), or fails from then on (every
// operation, or every file-size change or sync); or each open is
// denied, which lets an edit go ahead without its journal.
struct Mode {
    Fault kind;
    Operation operation;
    const char *name;
};
inline const Mode Modes[] = {
    {Fault::Fail, Operation::Any, "each operation failing"},
    {Fault::Short, Operation::Any, "short, then nothing"},
    {Fault::Partial, Operation::Any, "short once"},
    {Fault::Lasting, Operation::Any, "every operation failing from then on"},
    {Fault::Cut, Operation::Any, "short, then every operation failing"},
    {Fault::Lasting, Operation::Resize, "every file-size change failing from then on"},
    {Fault::Lasting, Operation::Sync, "every sync failing from then on"},
    {Fault::Denied, Operation::Open, "each open denied for want of rights"},
};

}  // namespace dorvan::test
