#pragma once
// Step-by-step loaders and the task list that advances each of them once a frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DxAsyncLoad.h"

namespace Velmora {
namespace Resource {

enum class eAsyncLoadReturnCode : int32_t {
    Continue = 0,  // step done; the next one runs in the same Update
    Retry = 1,     // run this step again next Update, without waiting for the handle
    Wait = 2,      // step done; the next Update first waits for the handle's load
    Fail = 3,      // the step found its input unusable: the loader ends now with state 0
};

// The final state of a loader, shared with the load-list items that watch it: the task
// list drops a loader in the frame it finishes, and an item polled later must still see
// how it ended. -1 while running, 1 success, 0 failure.
struct stLoaderOutcome {
    int32_t state = -1;
};

class IAsyncLoader {
public:
    virtual ~IAsyncLoader() = default;
    virtual void SetOnFinished(std::function<void()> callback) = 0;
    virtual std::function<void()> GetOnFinished() = 0;
    virtual void Update() = 0;
    // -1 while steps remain, 1 finished with success, 0 failed.
    virtual int32_t GetState() = 0;
    // Ends the loader with a failure; its remaining steps never run.
    virtual void Fail() = 0;

    const std::shared_ptr<stLoaderOutcome>& Outcome() const { return m_outcome; }

protected:
    std::shared_ptr<stLoaderOutcome> m_outcome = std::make_shared<stLoaderOutcome>();
};

extern std::vector<std::shared_ptr<IAsyncLoader>>& g_TaskList;

void AddTask(std::shared_ptr<IAsyncLoader> loader);
// Once a frame from the main loop: advances every loader and drops the finished ones.
void UpdateTaskList();

template <typename TData>
class AsyncLoader : public IAsyncLoader {
public:
    using Step = std::function<eAsyncLoadReturnCode(int32_t handle, TData& data)>;

    explicit AsyncLoader(int32_t waitHandle) : m_waitHandle(waitHandle) {}

    // A loader with no steps waiting for waitHandle, registered with the task list.
    static std::shared_ptr<AsyncLoader> CreateAsyncLoader(int32_t waitHandle) {
        auto loader = std::make_shared<AsyncLoader>(waitHandle);
        AddTask(loader);
        return loader;
    }

    void AddStep(Step step) { m_steps.push_back(std::move(step)); }
    TData& Data() { return m_data; }

    void SetOnFinished(std::function<void()> callback) override { m_onFinished = std::move(callback); }
    std::function<void()> GetOnFinished() override { return m_onFinished; }

    void Update() override {
        if (m_waitHandle == -1) return;
        if (m_wait) {
            const int s = DxGetAsyncLoadState(m_waitHandle);
            if (s == 1) return;
            if (s == -1) {
                Finish(false, false);
                return;
            }
        }
        while (!m_steps.empty()) {
            const eAsyncLoadReturnCode code = m_steps.front()(m_waitHandle, m_data);
            if (code == eAsyncLoadReturnCode::Retry) {
                m_wait = false;
                return;
            }
            if (code == eAsyncLoadReturnCode::Fail) {
                Finish(false, false);
                return;
            }
            m_steps.pop_front();
            if (code == eAsyncLoadReturnCode::Wait) {
                m_wait = true;
                return;
            }
        }
        Finish(true, true);
    }

    // Running until Update has finished it: a last step that asked to wait has not
    // finished the loader yet, although no step remains.
    int32_t GetState() override {
        if (m_waitHandle != -1) return -1;
        return m_success ? 1 : 0;
    }

    // Ends the loader early with a failure, from outside its steps (a step returns Fail:
    // ending the loader from inside one would destroy the step while it runs).
    void Fail() override { Finish(false, false); }

private:
    void Finish(bool success, bool runCallback) {
        m_success = success;
        m_waitHandle = -1;
        m_steps.clear();
        m_outcome->state = success ? 1 : 0;
        if (runCallback && m_onFinished) m_onFinished();
    }

    int32_t m_waitHandle;
    std::deque<Step> m_steps;
    bool m_success = false;
    TData m_data{};
    bool m_wait = true;
    std::function<void()> m_onFinished;
};

}  // namespace Resource
}  // namespace Velmora
