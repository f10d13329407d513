#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvano {

// Hands the heap's free pages back to the system. glibc keeps freed memory
// in its arenas (one per thread that allocated), so a large parse on a
// worker leaves the process as big as its peak until this runs. Costs a
// walk over the heap: call it when something large has just been freed,
// not per frame.
inline void returnFreeMemoryToSystem() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tarvano
