// The application host: VxGame (abstract host and the dispatch into the game), VxGlfwGame (the
// desktop host: window, main loop and update schedule, paths and files, over a VxPlatform) and
// VxVantorGame (the program's host with the process entry). One host object per process.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "graphics/device.h"
#include "input/input.h"
#include "runtime/runtime.h"

class VxGameDelegate;
class c_App;
class VxPlatform;

// A display size as the application module sees it; the last three fields stay 0.
class VxDisplayMode : public Object {
public:
    int width = 0;   // pixels
    int height = 0;  // pixels
    int format = 0;
    int hertz = 0;
    int flags = 0;
};

// A video mode with its colour depth.
class VxGlfwVideoMode : public Object {
public:
    int width = 0;  // pixels
    int height = 0;
    int red = 0;  // bits per channel
    int green = 0;
    int blue = 0;
};

// What the last LoadState found in the saved-state file.
enum class VxStateFile {
    READ,        // read whole; a missing file reads as the empty state
    DAMAGED,     // not a regular file: read as a damaged state
    UNREADABLE,  // exists but cannot be opened or read: kept, and no save replaces it this run
};

// The host serves the three devices it creates: the window size and image decoder to the render
// device, the sound decoder to the audio device, joysticks and the keyboard switch to the input
// device.
class VxGame : public gxtkGraphicsHost, public gxtkAudioHost, public gxtkInputHost {
public:
    static constexpr long MAX_STATE_BYTES = 1 << 20;  // most read of a state file; a real one: ~500
    static VxGame* _game;
    static int argc;  // the command line: stored, not interpreted
    static const char** argv;

    VxGame();
    virtual ~VxGame();

    virtual void SetDelegate(VxGameDelegate* delegate) { _delegate = delegate; }
    virtual VxGameDelegate* Delegate() { return _delegate; }
    void SetKeyboardEnabled(bool enabled) override { _keyboardEnabled = enabled; }
    virtual bool KeyboardEnabled() { return _keyboardEnabled; }
    virtual void SetUpdateRate(int hertz) { _updateRate = hertz; }
    virtual int UpdateRate() { return _updateRate; }
    virtual bool Started() { return _started; }
    virtual bool Suspended() { return _suspended; }
    virtual int Millisecs() { return 0; }
    virtual void GetDate(Array<int> date);
    // Saves at once: 0 saved, -1 not opened (or this run may not save), -2 short write. A
    // failure prints one line on standard error (state_file.cpp).
    virtual int SaveState(const String& state);
    // Saves for the game, which does not wait for the result: here at once.
    virtual void HandOverState(const String& state) { SaveState(state); }
    // Takes the state folder's lock and removes stale temporary files of cut-short saves first.
    virtual String LoadState();
    VxStateFile StateFile() const { return _stateFile; }
    // Whether this run saves: the state file was readable and no other copy holds its folder.
    bool MaySave() const { return _stateFile != VxStateFile::UNREADABLE && !_folderTaken; }
    virtual String LoadString(const String& path);
    bool PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                      Array<bool> buttons) override;
    virtual void OpenUrl(const String&) {}
    virtual void SetMouseVisible(bool) {}
    int GetDeviceWidth() override { return 0; }
    int GetDeviceHeight() override { return 0; }
    virtual void SetDeviceWindow(int, int, int) {}
    virtual Array<VxDisplayMode*> GetDisplayModes() { return Array<VxDisplayMode*>(); }
    virtual VxDisplayMode* GetDesktopMode() { return nullptr; }
    virtual void SetSwapInterval(int) {}
    virtual String PathToFilePath(const String& path) { return path; }
    virtual FILE* OpenFile(const String& path, const String& mode);
    virtual unsigned char* LoadData(const String& path, int* length);  // malloc'd, caller frees
    unsigned char* LoadImageData(const String&, int*, int*, int*) override { return nullptr; }
    bool KeepsBackBuffer() override { return false; }
    unsigned char* LoadAudioData(const String&, int*, int*, int*, int*) override { return nullptr; }
    [[noreturn]] virtual void Die(ThrowableObject* error);
    virtual void gc_collect();

    // [SECTION] Dispatch into the game: guard, state change, delegate call, collector step
    virtual void StartGame();
    virtual void SuspendGame();
    // SuspendGame for a process about to end: the game's suspension step (which saves) runs
    // also when the game is suspended already.
    void SuspendToEnd();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void DiscardGraphics();
    // Direct calls to the delegate's render device (no game code runs, so no dispatch): where
    // the last RenderGame drew (none: nothing to present), and that the window lost its pixels.
    std::vector<gxtkRect> DrawnRects();
    void WindowDamaged();

protected:
    VxGameDelegate* _delegate = nullptr;
    bool _keyboardEnabled = false;  // on-screen keyboard request; no effect on the desktop
    int _updateRate = 0;            // updates per second; 0 = one update per loop pass
    bool _started = false;
    bool _suspended = false;
    VxStateFile _stateFile = VxStateFile::READ;
    bool _folderTaken = false;  // another copy holds the lock on the state's folder

private:
    template <class Call>
    void Dispatch(Call call);
};

class VxGlfwGame : public VxGame {
public:
    static VxGlfwGame* _glfwGame;
    static constexpr int MAX_UPDATES_PER_PASS = 4;

    explicit VxGlfwGame(VxPlatform* platform);  // the host does not own the platform
    ~VxGlfwGame() override;

    void SetUpdateRate(int hertz) override;
    int Millisecs() override;
    bool PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                      Array<bool> buttons) override;
    void OpenUrl(const String& url) override;
    void SetMouseVisible(bool visible) override;
    int GetDeviceWidth() override;
    int GetDeviceHeight() override;
    bool KeepsBackBuffer() override;
    void SetDeviceWindow(int width, int height, int flags) override;
    Array<VxDisplayMode*> GetDisplayModes() override;
    VxDisplayMode* GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    String PathToFilePath(const String& path) override;
    // One line on standard error when the data folder beside the executable is missing or
    // unreadable; the game runs on without its assets.
    void ReportMissingDataFolder();
    // One line on standard error naming a data file that cannot be loaded and why, once per
    // file and reason; nothing while the whole data folder is missing.
    void ReportUnloadable(const String& path, const std::string& reason) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override;

    // [SECTION] Window and display modes
    virtual void SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha,
                               int depth, int stencil, bool fullscreen);
    virtual VxGlfwVideoMode* GetGlfwDesktopMode();
    virtual Array<VxGlfwVideoMode*> GetGlfwVideoModes();

    // [SECTION] Main loop
    virtual void Run();  // first window, StartGame, passes until the window is gone
    void RunPass();      // render, present, sleep, events, end request, focus, 0-4 updates
    void CheckFocus();   // suspend or resume by the window's ACTIVE parameter
    // Any thread (an end signal's watcher): the session is ending. The next pass, woken if the
    // loop waits for events, saves as losing the focus does and closes the window: Run returns.
    void RequestEnd();

    // [SECTION] Platform callbacks (key codes: 2.7 numbering in, host numbering out)
    static int TransKey(int glfwKey);  // 2.7 key code -> host key code, 0 for none
    static int KeyToChar(int code);    // host key code -> character, 0 for none
    void OnKey(int key, int action);
    void OnChar(int character, int action);
    void OnMouseButton(int button, int action);
    void OnMousePos(int x, int y);
    int OnWindowClose();

    VxPlatform* Platform() { return _platform; }

protected:
    double _updatePeriod = 0;  // seconds between updates
    double _nextUpdate = 0;    // platform time the next update is due; 0 = none scheduled
    String _appDirectory;      // executable's directory, '/' separators, no trailing '/'
    String _internalDirectory;
    int _swapInterval = 1;  // applied to every new window; negative leaves the driver's
    VxPlatform* _platform;
    int _joystickOfPort[4] = {-1, -1, -1, -1};  // platform joystick index per unit, -1 none
    bool _dataFolderMissing = false;  // named once at start; its files are not named one by one
    std::atomic<bool> _endRequested{false};  // set by RequestEnd from any thread

private:
    void ReleaseHeldKeys();
    void RegisterCallbacks();
    bool PresentFrame();  // what the last frame drew, if anything; false: the window lost it
    void SleepUntilNextUpdate();
    void EndOnRequest();
    void RunScheduledUpdates();
    void AssignJoysticks();
};

class VxVantorGame : public VxGlfwGame {
public:
    using VxGlfwGame::VxGlfwGame;
    // Hands the state to the background writer and returns at once; the process waits for it
    // as it ends.
    void HandOverState(const String& state) override;
    // The whole life of the process; returns main's status (or never returns).
    static int Main(int argc, const char** argv, void (*gameInit)(), c_App* (*createApp)());
};

// Every module global's initial value: the host's own, then the game's, then roots registered.
void vxInit(void (*gameInit)());
// Start-up steps shared by every host after the host object exists: locale, collector lists
// (emptied once per process), vxInit, the application object. Returns the application object.
c_App* vx_host_StartUp(void (*gameInit)(), c_App* (*createApp)());

// Paths and files helpers with no host state.
String vx_host_ExecutableDirectory();  // from /proc/self/exe, as a file name (String::FromFileName)
int readInt(FILE* file);               // little-endian 32 bits, -1 on a short read
std::string vx_host_FolderOf(const std::string& path);  // "." for a bare name, "/" at the root
// Writes `line` and a newline on standard error unless this process wrote that line before:
// a fault that repeats (every save, every reload of a tier) is named once. Any thread.
void vx_host_ReportOnce(const std::string& line);

// The calls a save writes and syncs its temporary file through; tests replace them to play a
// full or a slow disk.
struct VxSaveCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
};
extern VxSaveCalls vx_host_saveCalls;
