#pragma once
// The log and progress routines of a batch run. A recorded line also goes
// into the file's entry of PerFileMsgs, which the preview shows later.
#include "batch/RunState.h"
#include "core/Format.h"

#include <exception>
#include <initializer_list>
#include <string>

// Sends Msg to the log; with Record, also appends it to the current file's
// recorded messages (joined by CR LF).
void AddLog(TBatchRun& run, const std::string& msg, bool record);
void AddLogFmt(TBatchRun& run, std::string_view fmt, std::initializer_list<TVarRec> args, bool record);
// "(" + time in the long time format + ") " + Msg; never recorded.
void AddLogTimed(TBatchRun& run, const std::string& msg, TDateTime time);
// "(" + N + ") " + Msg; never recorded.
void AddLogNumbered(TBatchRun& run, const std::string& msg, int32_t n);
void AddLogNumberedFmt(TBatchRun& run, std::string_view fmt, std::initializer_list<TVarRec> args, int32_t n);

// Progress += Delta (single precision), then reports Round(Progress).
void StepProgress(TBatchRun& run, float delta);

// The log text for a failure raised inside a step that keeps an error record
// as it goes (the frame search): the record's text formatted with Arg while
// the record holds an error; otherwise the raised text itself, since a
// record still at errNone would only say "Нет ошибки".
std::string RaisedFailureText(const TError& err, const std::string& arg, const std::exception& raised);
