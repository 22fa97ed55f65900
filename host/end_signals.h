// The signals that end a session from outside (SIGTERM, SIGINT, SIGHUP: a logout, a closed
// terminal, Ctrl+C) and SIGPIPE. An end signal does not kill the game: its handler only records
// the request and posts a semaphore (both async-signal-safe), and a watcher thread that waits on
// the semaphore passes the request on from an ordinary thread, where waking the main loop is
// allowed. SIGPIPE gets a handler that does nothing, so a write to a closed pipe just fails.
// Handlers, unlike ignored or blocked signals, are reset when a program is started from here.
#pragma once

// Holds the end signals back (blocked in the calling thread) until Start: called first thing in
// main, so that one arriving while the process starts is taken as a request, not as a kill.
void vx_end_signals_Hold();
// Installs the handlers, starts the watcher and lets the signals in: `onRequest` runs on the
// watcher thread once for every end signal from then on, a held one included.
void vx_end_signals_Start(void (*onRequest)());
// Stops and joins the watcher: `onRequest` is not called again. The handlers stay, so a later
// end signal still leaves the process to end as it is ending.
void vx_end_signals_Stop();
