// Runtime errors and the line-based debugger protocol (standard error and standard input),
// console output (vxPrint as UTF-8, dbg_print as 8-bit) and the fatal-signal handler.
#include "errors.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gc.h"
#include "object.h"

int dbg_stepmode = 0;

namespace {
constexpr int DBG_LINE_MAX = 256;  // 255 characters and the terminating zero
constexpr const char* ERROR_PREFIX = "Vantor Runtime Error : ";
constexpr const char* OUT_OF_MEMORY = "Out of memory";
constexpr const char* NO_LOCATION = "(null)";  // the C library's text for a null %s

[[noreturn]] void end_process(int status) {
    std::exit(status);
}

// The at-sign command: only a live collectable Object known to the collector is asked for its
// debug text; any other address (null, freed, bogus, an array block) prints an empty line.
void debug_pointer(const char* text) {
    void* p = nullptr;
    if (std::sscanf(text, "%p", &p) != 1) p = nullptr;
    Object* object = gc_is_live(p) ? dynamic_cast<Object*>(static_cast<gc_object*>(p)) : nullptr;
    dbg_print(object ? object->debug() : String());
}

// One debugger command; true when dbg_stop should return.
bool run_command(char* line) {
    switch (line[0]) {
        case '?':
            return false;
        case '@':
            debug_pointer(line + 1);
            return false;
        case 'r':
            dbg_stepmode = 0;
            return true;
        case 's':
        case 'e':
        case 'l':
            dbg_stepmode = line[0];
            return true;
        case 'q':
            end_process(0);
        default:
            line[std::strcspn(line, "\n")] = 0;
            std::printf("????? %s ?????", line);
            std::fflush(stdout);
            end_process(-1);
    }
}
}  // namespace

void vxError(const String& message) {
    if (message.IsEmpty()) end_process(0);
    dbg_error(message.ToCString());
}

// Reporting the error needs a little memory itself; should that fail too, the fixed line is
// written without it.
void vx_out_of_memory() {
    static bool reporting = false;
    if (reporting) {
        std::fputs(ERROR_PREFIX, stdout);
        std::fputs(OUT_OF_MEMORY, stdout);
        std::fputs("\n", stdout);
        end_process(-1);
    }
    reporting = true;
    dbg_error(OUT_OF_MEMORY);
}

void dbg_error(const char* message) {
    for (;;) {
        vxPrint(String(ERROR_PREFIX) + String(message));
        vxPrint(dbg_stacktrace());
        dbg_stop();
    }
}

void dbg_stop() {
    std::fprintf(stderr, "{{~~%s~~}}\n\n", NO_LOCATION);
    std::fflush(stderr);
    char line[DBG_LINE_MAX];
    for (;;) {
        if (!std::fgets(line, sizeof line, stdin) || !std::strchr(line, '\n')) end_process(-1);
        if (run_command(line)) return;
    }
}

String dbg_stacktrace() {
    return String();
}

void vxPrint(const String& text) {
    static std::string buffer;  // reused between calls
    buffer = text.ToUtf8();
    buffer += '\n';
    std::fputs(buffer.c_str(), stdout);
    std::fflush(stdout);
}

void dbg_print(const String& text) {
    String::CString bytes(text);
    std::fputs(bytes.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void sighandler(int signal) {
    switch (signal) {
        case SIGILL:
            dbg_error("Illegal instruction");
        case SIGFPE:
            dbg_error("Floating point exception");
        case SIGSEGV:
            dbg_error("Memory access violation");
        default:
            dbg_error("Unknown signal");
    }
}

void vx_install_signal_handlers() {
    std::signal(SIGSEGV, sighandler);
    std::signal(SIGILL, sighandler);
    std::signal(SIGFPE, sighandler);
}
