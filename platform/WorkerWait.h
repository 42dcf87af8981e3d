#pragma once

#include <functional>

// Work that may wait on the network or the disk, done on a thread of its
// own while the calling (window) thread keeps its event loop running: the
// window repaints and the progress window's Cancel arrives meanwhile.
namespace WorkerWait {

// Runs work on a new thread and returns once it has ended, running the
// caller's events in between and calling tick (when given) about every
// 20 ms on the caller's thread, where it may ask the work to stop. An
// exception work throws is thrown again here. Without an application
// object, or off its thread, it simply waits.
void run(const std::function<void()> &work, const std::function<void()> &tick = {});

// Returns once ready says so: ready(ms) waits up to ms milliseconds for
// what the caller waits for (a semaphore, a thread pool) and tells whether
// it came. On the application's thread the caller's events run between
// its calls, so the window never waits more than a few milliseconds for
// them; elsewhere, or without an application object, it simply waits.
void until(const std::function<bool(int ms)> &ready);

} // namespace WorkerWait
