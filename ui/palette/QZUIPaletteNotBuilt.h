#pragma once
// Operations of the palette whose behaviour comes with later work answer
// through here: one "not built" line in the model's log per operation, so a
// caller's path shows in the log without flooding it.
namespace qzui {
void LogNotBuilt(const char* className, const char* operation);
}  // namespace qzui
