// VxStateWriter: the hand-over of saves from the main loop to the writer's thread, under one
// mutex and one condition variable.
#include "host/state_writer.h"

#include <utility>

VxStateWriter::VxStateWriter(WriteFile write)
    : write_(std::move(write)), thread_([this] { Run(); }) {}

VxStateWriter::~VxStateWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void VxStateWriter::Hand(std::string path, std::string bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = Save{std::move(path), std::move(bytes)};
    }
    changed_.notify_all();
}

// Takes the waiting save and writes it with the mutex released; ends only when asked to and
// nothing waits, so every save handed over is written.
void VxStateWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || ending_; });
        if (!waiting_) return;
        Save save = std::move(*waiting_);
        waiting_.reset();
        lock.unlock();
        write_(save.path, save.bytes);
        lock.lock();
    }
}
