// The background writer of saved states: one thread that writes the bytes the main loop hands
// over, so a slow disk never holds up a frame. A save handed over while another is being
// written waits; a newer one replaces it before it starts (the newest state wins). The
// destructor returns only once the save in flight and the waiting one are written.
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
    ~VxStateWriter();  // writes what is in flight and waiting, then ends the thread
    VxStateWriter(const VxStateWriter&) = delete;
    VxStateWriter& operator=(const VxStateWriter&) = delete;

    void Hand(std::string path, std::string bytes);  // returns at once

private:
    struct Save {
        std::string path;
        std::string bytes;
    };

    void Run();

    WriteFile write_;
    std::mutex mutex_;  // guards the two fields below
    std::condition_variable changed_;
    std::optional<Save> waiting_;  // handed over, not yet started
    bool ending_ = false;          // the destructor runs: end once nothing waits
    std::thread thread_;           // last: starts once the fields above exist
};
