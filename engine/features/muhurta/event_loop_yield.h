#pragma once

#include <functional>

namespace tarvano::muhurta {

// Long work in the engine runs in chunks: between two chunks it hands the
// rest of the work to the caller's event loop, which runs it once whatever
// else is due has run (the App posts it on a zero-time timer; a test may
// queue it and drain the queue).
using Resume = std::function<void()>;
using YieldToEventLoop = std::function<void(Resume resume)>;

}  // namespace tarvano::muhurta
