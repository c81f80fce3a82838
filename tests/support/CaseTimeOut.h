#pragma once
// The per-case time-out (tests/support/TestWatchdog.cpp) as a case may ask
// to have it.

namespace qztest {

// The running case does the work of `cases` ordinary ones (a road gone
// over many times): the per-case time-out gives it as long as it gives that
// many, so that a loaded machine's slower turns are not taken for a hang.
// Nothing happens where no time-out is set.
void GiveCaseTheTimeOf(int cases);

}  // namespace qztest
