#pragma once

// SIGTERM and SIGHUP (a logout or shutdown) caught by a handler that writes one byte to a
// socket, which an event loop watches. A second signal while the first still waits ends the
// program at once, by the signal's default action.

// Starts catching; the socket end to watch for reading, or -1 when none could be made (then
// nothing is caught).
int CatchEndSignals();

// Empties the socket once it woke the loop.
void DrainEndSignals();

// The default actions again.
void StopCatchingEndSignals();

// Closes the socket.
void CloseEndSignals();
