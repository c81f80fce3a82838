// The address checker's allocator as every fuzz target runs it (by hand or
// from scripts/fuzz; ASAN_OPTIONS given in the environment still win).
//
// Measured on the slow targets, most of an input's time went to the
// allocator rather than to our code: filling each new block with a pattern
// (a memset of up to 4 KB per allocation) and, with the default quarantine of
// 256 MB, handing out ever fresh memory whose first touch is a page fault.
// A freed block is still held back until 16 MB more have been freed, so a
// use soon after the free (within the input that freed it) is caught as
// before; uninitialised reads were never this checker's to find.
//
// Each allocation and free also records its call stack (30 frames by
// default): on the records target that bookkeeping alone was a sixth of an
// input's time. Five frames still name the function that allocated or freed
// a block in a report; the fault's own stack is whole as ever, and a crash
// file run again with ASAN_OPTIONS=malloc_context_size=30 shows the rest.
extern "C" const char* __asan_default_options() {
  return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=5";
}
