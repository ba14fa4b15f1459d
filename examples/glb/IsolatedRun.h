#pragma once

#include <functional>
#include <string>

// Runs `work` in a child process, so that a crash inside it (a library that
// dereferences garbage or asserts) ends the child and not the caller. The
// child gets a copy of the caller's memory and hands back only its result.
//
// True with what `work` put in `output` where it returned true; false with
// the error it gave, or with how the child ended, after `what` ("the
// exporter crashed: Segmentation fault"). `output` is untouched then.
bool RunIsolated(const std::string& what,
                 const std::function<bool(std::string& output, std::string& error)>& work,
                 std::string& output, std::string& error);
