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

void VxStateWriter::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

// Takes the waiting save, writes it with the mutex released, and says so; ends only when asked
// to and nothing waits, so every save handed over is written.
void VxStateWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || ending_; });
        if (!waiting_) return;
        Save save = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        write_(save.path, save.bytes);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}
