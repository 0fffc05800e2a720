/*
 * Drives the ExportFaults fixture. Loop arms the fault layer at the k-th operation for k = 1, 2,
 * …, running the twin in wide_ first when there is one and then the call in data_. After each run
 * it checks that nothing stays acquired and that the earlier copy survives, then compares the
 * twin's answer, text and files with the call's. Edits pairs each editing export with the
 * dictionary it must leave and its twin. Arrange must come before each run because it resets the
 * folder and rewrites the entry file.
 */
#include "export_fault_harness.h"

#include "dorvan.h"
#include "dorvan_setup.h"

namespace dorvan::test {

// Each pass fails one more operation. The loop ends when a run no longer reaches the fault, after
// a fatal failure, or once k passes 200.
int ExportFaults::Loop(Fault kind, const std::function<Outcome()> &call,
                       const std::function<void(const Outcome &, int)> &check, Operation operation, const Twin &twin)
{
    int injected = 0;
    for (int k = 1;; ++k) {
        // The text is preset so a twin that writes nothing is not read as empty. The 1024 passed
        // below is its capacity in characters.
        wchar_t twinText[1024] = L"untouched";
        int twinAnswer = 0;
        bool twinReached = false;
        std::map<std::string, Bytes> twinFiles;
        if (twin) {
            Arrange(wide_);
            MessageCapture capture;
            // Armed with the same k and kind as the call's run below, so both runs fail at the
            // same operation count.
            fault::Arm(operation, k, kind);
            twinAnswer = twin(twinText, 1024);
            twinReached = fault::Triggered();
            // Reset before Files reads the folder, so those reads are neither counted nor failed.
            fault::Reset();
            twinFiles = Files(wide_);
            EXPECT_EQ(0u, capture.Messages().size()) << "the twin showed a message; fault " << k;
        }
        // Arrange also rewrites source_/GeoExt.gxt, so a twin that touched it cannot change what
        // the call reads.
        Arrange();
        MessageCapture capture;
        fault::Arm(operation, k, kind);
        Outcome outcome = call();
        outcome.messages = capture.Messages().size();
        if (outcome.messages)
            outcome.text = capture.Messages()[0].text;
        bool reached = fault::Triggered();
        fault::Reset();
        // Checked after every run, whether it succeeded or failed.
        EXPECT_EQ(0, fault::OpenHandles()) << "fault at operation " << k;
        EXPECT_EQ(0, fault::LiveBlocks()) << "fault at operation " << k;
        // Geodict.000 is written by Arrange and must never be overwritten by any edit.
        EXPECT_EQ(ToBytes("an earlier copy"), ReadFileBytes(earlierCopy_)) << "copy written over, fault " << k;
        if (twin) {
            // Every occurrence of wide_'s name is replaced by data_'s, so a message naming the
            // twin's folder can equal the call's message.
            std::string text = WideToUtf8(twinText);
            for (size_t at; (at = text.find(wide_.Utf8Name())) != std::string::npos;)
                text.replace(at, wide_.Utf8Name().size(), data_.Utf8Name());
            // Both runs reached the fault or neither did, and the twin answered 0 exactly when the
            // call succeeded. On success the twin's text is empty, otherwise it equals the first
            // message. Files in wide_ and data_ match by name and bytes.
            const bool same = twinReached == reached && (twinAnswer == 0) == outcome.succeeded &&
                              (outcome.succeeded ? text.empty() : text == outcome.text) && twinFiles == Files();
            ++twinsCompared_;
            twinsAgreed_ += same;
            EXPECT_TRUE(same) << "twin answered " << twinAnswer << " \"" << WideToUtf8(twinText)
                              << "\", the action " << outcome.succeeded << " \"" << outcome.text << "\"; fault " << k;
        }
        // A run that does not reach the fault has had no fault injected, so it must succeed and
        // ends the loop.
        if (!reached) {
            EXPECT_TRUE(outcome.succeeded) << "the run without a fault";
            return injected;
        }
        ++injected;
        check(outcome, k);
        if (HasFatalFailure() || k > 200)
            return injected;
    }
}

// A failed installer action has shown exactly one message; success none.
void ExpectReported(const Outcome &outcome, int k)
{
    // Zero messages are expected on success and one on failure.
    EXPECT_EQ(outcome.succeeded ? 0u : 1u, outcome.messages) << "fault at operation " << k;
}

std::vector<Edit> ExportFaults::Edits()
{
    const std::string data = data_.Name(), source = source_.Name(), file = (source_ / "GeoExt.gxt").string();
    const std::wstring wide = wide_.WideName(), wideSource = source_.WideName(),
                       wideFile = wideSource + L"/GeoExt.gxt";
    // A twin whose own text is not compared: a service function's, or one
    // whose action reports none.
    auto quiet = [](int answer, wchar_t *text) { return text[0] = L'\0', answer; };
    // old_ without its exactly cased "Pols0000.GST" record, keeping the "POLS0000.gst" record.
    const Bytes withoutExact = Concat({MakeRecord("Wlochy.GST"), ToBytes("\x00opaque"), MakeRecord("Niemcy.GST"),
                                       MakeRecord("POLS0000.gst")});
    // Both differently cased records are dropped, which is what the case-insensitive
    // "pols0000.gst" removal must leave.
    const Bytes withoutAnyCase = Concat({MakeRecord("Wlochy.GST"), ToBytes("\x00opaque"), MakeRecord("Niemcy.GST")});
    // Each call maps the export's own success value to true: 1 for SetGeoDict, ClearGeoDict and
    // GeoDictRemove, and 0 for RegisterMapSet and GeoDictGlue. Twins of exports without message
    // text blank it through quiet.
    return {
        {"SetGeoDict", [=] { return SetGeoDict(owner_, "", source.c_str(), data.c_str(), "") == 1; },
         Concat({old_, entry_}), true},
        // The earlier record naming the map file gives way to the entry.
        {"RegisterMapSet", [=] { return RegisterMapSet(source.c_str(), data.c_str(), nullptr, 0) == 0; },
         Concat({withoutExact, entry_}), false,
         [=](wchar_t *text, int) { return quiet(RegisterMapSetW(wideSource.c_str(), wide.c_str(), nullptr, 0), text); }},
        {"ClearGeoDict", [=] { return ClearGeoDict(owner_, "", "", data.c_str(), "") == 1; }, withoutExact, true,
         [=](wchar_t *text, int chars) { return UnregisterMapSetW(wide.c_str(), text, chars); }},
        {"GeoDictGlue", [=] { return GeoDictGlue(data.c_str(), file.c_str()) == 0; }, Concat({old_, entry_}), false,
         [=](wchar_t *text, int) { return quiet(GeoDictGlueW(wide.c_str(), wideFile.c_str()), text); }},
        {"GeoDictRemove", [=] { return GeoDictRemove(data.c_str(), "pols0000.gst") == 1; }, withoutAnyCase, false,
         [=](wchar_t *text, int) { return quiet(GeoDictRemoveW(wide.c_str(), "pols0000.gst") == 1 ? 0 : -1, text); }},
    };
}

}  // namespace dorvan::test
