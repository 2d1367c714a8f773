// The ways out that cannot unwind the stack (a range error, a closed window, a
// lost display) end here, after releasing what must not outlive the process.
#pragma once

namespace platform {

using Release = void (*)();

// Releases run newest first, each at most once. They must tolerate being called
// when their resource is already gone.
enum class Needs { Nothing, Display };
void AddRelease(Release release, Needs needs = Needs::Nothing);
void RemoveRelease(Release release);
void ReleaseAll();

// Releases everything, flushes the console and ends the process with `status`.
[[noreturn]] void Halt(int status);

// For a backend whose display has gone: Halt without the releases that need the
// display. They would call into the dead connection, or wait on a lock held by the
// very thread that found it gone.
[[noreturn]] void HaltDisplayLost(int status);

// Memory ran out while the screen was open: one line on standard error, status 1.
[[noreturn]] void HaltOutOfMemory();

// An exception that no one catches (on any thread) ends the program through the
// releases: out of memory as above, anything else as an abort.
void EndOnUncaughtExceptions();

}  // namespace platform
