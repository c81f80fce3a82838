#pragma once
// The session's reply-envelope records (XML and JSON) and cookie lines, fed
// from the same input as the records target. Needs the host session running.
#include <cstddef>
#include <cstdint>

void FuzzSessionRecords(const uint8_t* data, size_t size);
