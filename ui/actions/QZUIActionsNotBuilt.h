#pragma once
// What the actions ask of work that comes later answers through here: one
// "not built" line in the model's log per operation.
namespace qzui {
void LogActionNotBuilt(const char* className, const char* operation);
}  // namespace qzui
