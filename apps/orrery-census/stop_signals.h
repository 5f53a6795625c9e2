// Stopping a census on SIGINT, SIGTERM or SIGHUP without leaving anything
// half done: the signal only raises a flag; the workers drop the chunks they
// are in the middle of (a checkpoint being written is finished first), and
// the process then ends by the same signal, so that a shell or a batch
// system sees the usual status (130 for Ctrl-C, 143 for SIGTERM). A second
// signal ends the process at once; --resume then tidies what it left.
#pragma once

namespace orrery::census {

// Installs the handlers. A signal ignored when the program started (nohup)
// stays ignored.
void catch_stop_signals();

// Whether a stop signal has come; cheap enough to ask once per system.
bool stop_requested();

// Ends the process by the stop signal that came, as if it had not been
// caught. Only after stop_requested().
[[noreturn]] void end_by_stop_signal();

}  // namespace orrery::census
