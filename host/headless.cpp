// The headless host and its platform: a window made of fields, an injected clock, scripted
// input, and child-process runs for the paths that end the process.
#include "host/headless.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// [SECTION] HeadlessPlatform

HeadlessPlatform::HeadlessPlatform() {
    // A full-screen OpenWindow takes this size in place of the one it is asked for.
    desktop.width = 1920;
    desktop.height = 1080;
    desktop.redBits = desktop.greenBits = desktop.blueBits = 8;
}

void HeadlessPlatform::Sleep(double seconds) {
    ++sleeps;
    // Returns at once and moves the injected clock by the full request, so a loop that sleeps
    // until a due time reaches it without real waiting.
    time += seconds;
}

void HeadlessPlatform::OpenWindow(int w, int h, int, int, int, int, int, int, int mode) {
    opened = true;
    fullscreen = mode == VXGLFW_FULLSCREEN;
    width = fullscreen ? desktop.width : w;
    height = fullscreen ? desktop.height : h;
    ++windowsOpened;
}

int HeadlessPlatform::GetWindowParam(int param) {
    if (param == VXGLFW_OPENED) return opened;
    // A closed window is never active, yet the active field keeps its value, so a window opened
    // later starts with the focus last scripted.
    if (param == VXGLFW_ACTIVE) return opened && active;
    return 0;
}

void HeadlessPlatform::GetWindowSize(int* w, int* h) {
    *w = opened ? width : 0;
    *h = opened ? height : 0;
}

void HeadlessPlatform::Enable(int token) {
    if (token == VXGLFW_MOUSE_CURSOR) cursorVisible = true;
}

void HeadlessPlatform::Disable(int token) {
    if (token == VXGLFW_MOUSE_CURSOR) cursorVisible = false;
}

std::vector<VxVidMode> HeadlessPlatform::GetVideoModes(int maxCount) {
    // Trims a copy, so a small maxCount leaves the scripted list whole for the next call.
    std::vector<VxVidMode> modes(videoModes);
    if (static_cast<int>(modes.size()) > maxCount) modes.resize(maxCount);
    return modes;
}

void HeadlessPlatform::PollEvents() {
    ++polls;
    if (onEvents) onEvents();
}

void HeadlessPlatform::WaitEvents() {
    // Never blocks: it returns after the pump even if that delivered nothing, and the clock stays
    // where it was unless onEvents moves it.
    ++waits;
    if (onEvents) onEvents();
}

// [SECTION] VxHeadlessGame

VxHeadlessGame::VxHeadlessGame(int width, int height) : VxGlfwGame(&platform_) {
    platform_.width = width;
    platform_.height = height;
}

void VxHeadlessGame::Start(void (*gameInit)(), c_App* (*createApp)()) {
    vx_host_StartUp(gameInit, createApp);
    // OpenWindow overwrites the platform's size, so the constructor's size is read before the 640
    // x 480 window opens and put back before StartGame: a host built as 800 x 600 starts its game
    // at 800 x 600.
    int width = platform_.width, height = platform_.height;
    SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    SetDeviceSize(width, height);
    StartGame();
}

void VxHeadlessGame::StartWithDelegate(VxGameDelegate* delegate) {
    SetDelegate(delegate);
    SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    StartGame();
}

void VxHeadlessGame::Step(int updates) {
    for (int i = 0; i < updates; ++i) {
        // The clock moves before the update so that the update sees the new time. At rate 0 there
        // is no period to add and time stands still.
        if (_updateRate > 0) platform_.time += _updatePeriod;
        UpdateGame();
    }
}

void VxHeadlessGame::RunPasses(int passes) {
    for (int i = 0; i < passes && platform_.opened; ++i) RunPass();
}

void VxHeadlessGame::KeyHit(int code) {
    KeyDown(code);
    KeyUp(code);
}

void VxHeadlessGame::SetJoystick(int joy, const std::vector<float>& axes,
                                 const std::vector<unsigned char>& buttons,
                                 const std::vector<unsigned char>& hats) {
    JoystickReading reading;
    reading.axes = axes;
    reading.buttons = buttons;
    reading.hats = hats;
    // Set stores the device as an unrecognised one, so vx_joystick_Read hands out these axes and
    // buttons in the order given, without the classic pad's layout. It replaces whatever was set
    // at this index.
    platform_.joysticks.Set(joy, reading);
}

void VxHeadlessGame::SetFocus(bool focused) {
    // The field must change first, because CheckFocus decides by the ACTIVE parameter, which
    // GetWindowParam takes from it.
    platform_.active = focused;
    CheckFocus();
}

VxHeadlessGame::ChildResult VxHeadlessGame::RunInChild(const std::function<void()>& body) {
    // Text still buffered here would be copied into the child by fork and turn up in the captured
    // output.
    fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) return {STILL_RUNNING, "pipe failed"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);  // a runtime error's debugger prompt reads end of input
        // The parent's exit handlers (the sound library's, the leak checker's) would wait on locks
        // held by threads that do not exist in the forked child: end it as soon as it exits.
        on_exit(
            [](int status, void*) {
                // Exit handlers run in reverse order of registration, so this one runs ahead of
                // those inherited from the parent. _exit then skips them and stdio's own flush,
                // hence the explicit flush.
                fflush(stdout);
                _exit(status);
            },
            nullptr);
        body();
        fflush(stdout);
        // 77 marks a body that returned; the parent leaves STILL_RUNNING in place for it.
        _exit(77);
    }
    // The read loop ends only when no write end is open, so the parent must drop its own copy
    // first.
    close(fds[1]);
    ChildResult result{STILL_RUNNING, std::string()};
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // The wait comes after the pipe is drained: a child with more output than the pipe holds would
    // block in its write and never end.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 77) result.status = WEXITSTATUS(status);
    // A signal is reported as its negated number, apart from exit statuses 0 to 255: an abort,
    // signal 6, gives -6.
    if (WIFSIGNALED(status)) result.status = -WTERMSIG(status);
    return result;
}
