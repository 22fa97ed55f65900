// The background writer of saved states: one thread that writes the bytes the main loop hands
// over, so a slow disk never holds up a frame. A save handed over while another is being
// written waits; a newer one replaces it before it starts (the newest state wins). Finish and
// the destructor return only once the save in flight and the waiting one are written.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class VxStateWriter {
public:
    // Writes `bytes` as the file `path`; runs on the writer's thread, one call at a time.
    using WriteFile = std::function<void(const std::string& path, const std::string& bytes)>;

    explicit VxStateWriter(WriteFile write);
    ~VxStateWriter();  // waits as Finish does, then ends the thread
    VxStateWriter(const VxStateWriter&) = delete;
    VxStateWriter& operator=(const VxStateWriter&) = delete;

    void Hand(std::string path, std::string bytes);  // returns at once
    void Finish();  // returns once nothing is being written or waiting

private:
    struct Save {
        std::string path;
        std::string bytes;
    };

    void Run();

    WriteFile write_;
    std::mutex mutex_;  // guards the three fields below
    std::condition_variable changed_;
    std::optional<Save> waiting_;  // handed over, not yet started
    bool writing_ = false;         // a save is being written
    bool ending_ = false;          // the destructor runs: end once nothing waits
    std::thread thread_;           // last: starts once the fields above exist
};
