/*
 * Log lines go to run.OnLog when it is set, and recorded ones also build up the current file's
 * entry in PerFileMsgs. Progress is summed in single precision and reported rounded.
 * RaisedFailureText picks the log text for a failure raised inside a step.
 */
#include "batch/BatchLog.h"

#include "core/Numbers.h"
#include "platform/Locale.h"

void AddLog(TBatchRun& run, const std::string& msg, bool record) {
    if (run.OnLog) run.OnLog(msg);
    // With no current file (CurrentIndex below 0), a line is only sent, never recorded.
    if (!record || run.CurrentIndex < 0) return;
    const size_t index = static_cast<size_t>(run.CurrentIndex);
    // The vector grows on demand, so index 3 on a two-entry vector adds entries 2 and 3 and leaves
    // entry 2 empty.
    if (run.PerFileMsgs.size() < index + 1) run.PerFileMsgs.resize(index + 1);
    std::string& line = run.PerFileMsgs[index];
    // The first line of a file is stored alone, so the entry never starts with CR LF.
    line = line.empty() ? msg : line + "\r\n" + msg;
}

void AddLogFmt(TBatchRun& run, std::string_view fmt, std::initializer_list<TVarRec> args, bool record) {
    AddLog(run, Format(fmt, args), record);
}

void AddLogTimed(TBatchRun& run, const std::string& msg, TDateTime time) {
    AddLog(run, "(" + FormatLongTime(time) + ") " + msg, false);
}

void AddLogNumbered(TBatchRun& run, const std::string& msg, int32_t n) {
    AddLog(run, "(" + std::to_string(n) + ") " + msg, false);
}

void AddLogNumberedFmt(TBatchRun& run, std::string_view fmt, std::initializer_list<TVarRec> args, int32_t n) {
    AddLogNumbered(run, Format(fmt, args), n);
}

void StepProgress(TBatchRun& run, float delta) {
    // The sum is kept in single precision, as the progress counters are.
    run.Progress = static_cast<float>(static_cast<long double>(run.Progress) + delta);
    if (run.OnProgress) run.OnProgress(RoundToInt32(run.Progress));
}

std::string RaisedFailureText(const TError& err, const std::string& arg, const std::exception& raised) {
    if (!err.Failed()) return raised.what();
    try {
        return Format(err.Msg, {arg});
    } catch (const std::exception&) {
        return err.Msg;  // a text that is no format for one string
    }
}
