#pragma once

#include <sys/types.h>

namespace backend::test {

// The resident memory of a process, in kilobytes (VmRSS); 0 when it cannot be read.
long ResidentKilobytes(pid_t pid);

} // namespace backend::test
