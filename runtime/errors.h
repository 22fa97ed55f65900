// Runtime errors, the line-based debugger protocol, console output and the fatal-signal handler.
// A runtime error with an empty message ends the process with status 0 (how the game quits).
#pragma once

#include "vstring.h"

// Step mode chosen by the last debugger command: 0 run, 's' step, 'e' step out, 'l'.
// Recorded for a debugger; the program itself never reads it.
extern int dbg_stepmode;

[[noreturn]] void vxError(const String& message);
[[noreturn]] void dbg_error(const char* message);
[[noreturn]] void vx_out_of_memory();  // the runtime's allocators found no memory: "Out of memory"
void dbg_stop();
String dbg_stacktrace();
void vxPrint(const String& text);    // UTF-8 line on standard output, flushed
void dbg_print(const String& text);  // 8-bit line on standard error, flushed
void sighandler(int signal);
void vx_install_signal_handlers();  // SIGSEGV, SIGILL, SIGFPE -> sighandler
