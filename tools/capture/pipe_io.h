// Whole writes, reads and moves on pipes, carried on across short transfers
// and interruptions.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the other end has gone or on an error (errno says which).
bool writeAll(int fd, const void* data, size_t bytes);
// False at the end of the input before all bytes came, or on an error.
bool readAll(int fd, void* data, size_t bytes);
// Moves bytes from one pipe to another without copying them through this
// process where the system allows it. False as readAll and writeAll are.
bool moveAll(int from, int to, size_t bytes);
