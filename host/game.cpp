// VxGame: the abstract host's state flags, the dispatch wrapper that every call into the game
// passes through (guard, state change, delegate call under the error handler, collector step),
// the local date and the fatal end after an uncaught error.
#include <cstdlib>
#include <ctime>

#include "host/app.h"
#include "host/host.h"

// Holds the started and suspended flags and lets a host call through to the delegate only when
// they allow it. A call that changes a flag does so before entering Dispatch, so code that calls
// back in from the delegate already meets the new state. StartGame must run first, with the
// delegate set, because the suspend, resume, update, render and input calls do nothing until then.
// DrawnRects and WindowDamaged reach the delegate directly, with neither the error handler nor a
// collector step.
VxGame* VxGame::_game = nullptr;
int VxGame::argc = 0;
const char** VxGame::argv = nullptr;

VxGame::VxGame() {
    _game = this;
}

VxGame::~VxGame() {
    if (_game == this) _game = nullptr;
}

void VxGame::GetDate(Array<int> date) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so tm_year 125 and tm_mon 0 give 2025 and 1.
    // The array's length decides how much is written: one of length 3 gets only year, month and
    // day.
    const int fields[7] = {local.tm_year + 1900,
                           local.tm_mon + 1,
                           local.tm_mday,
                           local.tm_hour,
                           local.tm_min,
                           local.tm_sec,
                           0};
    for (int i = 0; i < date.Length() && i < 7; ++i) date[i] = fields[i];
}

bool VxGame::PollJoystick(int, Array<float>, Array<float>, Array<float>, Array<bool>) {
    return false;
}

void VxGame::Die(ThrowableObject*) {
    vxPrint("Vantor Runtime Error : Uncaught Vantor Exception");
    exit(-1);
}

void VxGame::gc_collect() {
    gc_collect_step(_delegate);
}

template <class Call>
void VxGame::Dispatch(Call call) {
    try {
        call();
    } catch (ThrowableObject* error) {
        // Die ends the process through exit, so the collector step below follows only a call that
        // completed.
        Die(error);
    }
    gc_collect();
}

void VxGame::StartGame() {
    if (_started || !_delegate) return;
    _started = true;
    Dispatch([this] { _delegate->StartGame(); });
}

void VxGame::SuspendGame() {
    if (!_suspended) SuspendToEnd();
}

// Skips the test for an earlier suspend, so a delegate that is already suspended is told once
// more.
void VxGame::SuspendToEnd() {
    if (!_started) return;
    _suspended = true;
    Dispatch([this] { _delegate->SuspendGame(); });
}

void VxGame::ResumeGame() {
    if (!_started || !_suspended) return;
    _suspended = false;
    Dispatch([this] { _delegate->ResumeGame(); });
}

void VxGame::UpdateGame() {
    if (!_started || _suspended) return;
    Dispatch([this] { _delegate->UpdateGame(); });
}

// Looks only at the started flag: a suspended game is still drawn, though UpdateGame holds back
// its updates.
void VxGame::RenderGame() {
    if (!_started) return;
    Dispatch([this] { _delegate->RenderGame(); });
}

std::vector<gxtkRect> VxGame::DrawnRects() {
    if (!_started) return {};
    return _delegate->DrawnRects();
}

void VxGame::WindowDamaged() {
    if (_started) _delegate->WindowDamaged();
}

void VxGame::KeyEvent(int event, int data) {
    if (!_started) return;
    Dispatch([=] { _delegate->KeyEvent(event, data); });
}

void VxGame::MouseEvent(int event, int data, float x, float y) {
    if (!_started) return;
    Dispatch([=] { _delegate->MouseEvent(event, data, x, y); });
}

void VxGame::TouchEvent(int event, int data, float x, float y) {
    if (!_started) return;
    Dispatch([=] { _delegate->TouchEvent(event, data, x, y); });
}

void VxGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!_started) return;
    Dispatch([=] { _delegate->MotionEvent(event, data, x, y, z); });
}

void VxGame::DiscardGraphics() {
    if (!_started) return;
    Dispatch([this] { _delegate->DiscardGraphics(); });
}
