#pragma once
// The pool that decompresses the frames of ".zst" files: a fixed set of workers fed by
// one unbounded FIFO queue. The game's pool has seven workers; it is started when the
// file system mounts and stopped (queue finished, workers joined) when it unmounts.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pzstd {

class TaskQueue {
public:
    using Task = std::function<void()>;

    // maxSize 0: unbounded.
    explicit TaskQueue(size_t maxSize = 0) : m_maxSize(maxSize) {}

    // False once the queue is finished.
    bool Push(Task task);
    // Waits for a task; false when the queue is finished and empty.
    bool Pop(Task& task);
    // Wakes every waiter; tasks already queued are still handed out.
    void Finish();

private:
    std::mutex m_mutex;
    std::condition_variable m_readerCv;
    std::condition_variable m_writerCv;
    std::deque<Task> m_queue;
    bool m_done = false;
    size_t m_maxSize;
};

class ThreadPool {
public:
    static constexpr size_t kDefaultWorkers = 7;

    explicit ThreadPool(size_t workers = kDefaultWorkers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // False when the pool is stopping and the task will not run.
    bool Submit(TaskQueue::Task task);
    size_t WorkerCount() const { return m_threads.size(); }

private:
    TaskQueue m_queue;
    std::vector<std::thread> m_threads;
};

}  // namespace pzstd

// The game's shared pool; null while the file system is not mounted.
std::shared_ptr<pzstd::ThreadPool> GetDecompressPool();
// Creates the seven-worker pool when there is none.
void StartDecompressPool();
// Drops the program's reference; the last holder finishes the queue and joins the workers.
void StopDecompressPool();
