// The ways out that cannot unwind the stack (a range error, a closed window, a
// lost display) end here, after releasing what must not outlive the process.
#pragma once

namespace platform {

using Release = void (*)();

// Releases run newest first, each at most once. They must tolerate being called
// when their resource is already gone.
void AddRelease(Release release);
void RemoveRelease(Release release);
void ReleaseAll();

// Releases everything, flushes the console and ends the process with `status`.
[[noreturn]] void Halt(int status);

// Memory ran out while the screen was open: one line on standard error, status 1.
[[noreturn]] void HaltOutOfMemory();

// An exception that no one catches (on any thread) ends the program through the
// releases: out of memory as above, anything else as an abort.
void EndOnUncaughtExceptions();

}  // namespace platform
