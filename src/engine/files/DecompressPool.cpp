#include "engine/files/DecompressPool.h"

namespace pzstd {

bool TaskQueue::Push(Task task) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_writerCv.wait(lock, [&] { return m_done || m_maxSize == 0 || m_queue.size() < m_maxSize; });
        if (m_done) return false;
        m_queue.push_back(std::move(task));
    }
    m_readerCv.notify_one();
    return true;
}

bool TaskQueue::Pop(Task& task) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_readerCv.wait(lock, [&] { return m_done || !m_queue.empty(); });
        if (m_queue.empty()) return false;
        task = std::move(m_queue.front());
        m_queue.pop_front();
    }
    m_writerCv.notify_one();
    return true;
}

void TaskQueue::Finish() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_readerCv.notify_all();
    m_writerCv.notify_all();
}

ThreadPool::ThreadPool(size_t workers) {
    if (workers == 0) workers = 1;
    m_threads.reserve(workers);
    for (size_t i = 0; i < workers; ++i) {
        m_threads.emplace_back([this] {
            TaskQueue::Task task;
            while (m_queue.Pop(task)) {
                task();
                task = nullptr;
            }
        });
    }
}

ThreadPool::~ThreadPool() {
    m_queue.Finish();
    for (auto& t : m_threads) t.join();
}

bool ThreadPool::Submit(TaskQueue::Task task) {
    return m_queue.Push(std::move(task));
}

}  // namespace pzstd

namespace {
// Never destroyed: exit() from inside a library (or before the exit hook is armed) would
// otherwise finish the queue and join the workers among the destructors of globals, waiting
// on a frame in flight and reaching tables that may already be gone. The orderly shutdown
// stops the pool itself.
std::mutex& g_poolMutex = *new std::mutex;
std::shared_ptr<pzstd::ThreadPool>& g_DecompressPool = *new std::shared_ptr<pzstd::ThreadPool>;
}  // namespace

std::shared_ptr<pzstd::ThreadPool> GetDecompressPool() {
    std::lock_guard<std::mutex> lock(g_poolMutex);
    return g_DecompressPool;
}

void StartDecompressPool() {
    std::lock_guard<std::mutex> lock(g_poolMutex);
    if (!g_DecompressPool)
        g_DecompressPool = std::make_shared<pzstd::ThreadPool>(pzstd::ThreadPool::kDefaultWorkers);
}

void StopDecompressPool() {
    std::shared_ptr<pzstd::ThreadPool> pool;
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        pool.swap(g_DecompressPool);
    }
    // Joined here, outside the lock, when this was the last reference.
}
