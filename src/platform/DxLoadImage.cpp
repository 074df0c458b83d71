#include "platform/DxLoadImage.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/ImageDecode.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

namespace {

int32_t g_TransColor = kDxNoColorKey;

void ResetTransColor() {
    g_TransColor = kDxNoColorKey;
}
REGISTER_STATE_RESET(ResetTransColor);

std::atomic<int64_t> g_decodeCount{0};

void ResetDecodeCount() {
    g_decodeCount = 0;
}
REGISTER_STATE_RESET(ResetDecodeCount);

bool CountedDecode(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error) {
    ++g_decodeCount;
    return DecodeImage(data, size, out, error);
}

// Larger files are refused before anything is allocated: no image of the game comes
// near, and an encoded image never needs more bytes than its decoded pixels.
constexpr int64_t kMaxImageFileBytes = int64_t(256) * 1024 * 1024;

int CreateFromDecoded(stDecodedImage& image, const char* what) {
    ApplyColorKey(image, g_TransColor);
    const int handle = DxCreateImageFromPixelVector(image.width, image.height, std::move(image.rgba));
    if (handle == -1) LogError("image %s: cannot create an image of %dx%d", what, image.width, image.height);
    return handle;
}

int CreateFromBytes(const uint8_t* data, size_t size, const char* what) {
    stDecodedImage image;
    std::string error;
    if (!CountedDecode(data, size, image, &error)) {
        LogError("image %s: %s", what, error.c_str());
        return -1;
    }
    return CreateFromDecoded(image, what);
}

// The whole file through the file-read handles, as DxLoadImage reads it.
enum class eReadResult { Read, NotFound, Failed };
eReadResult ReadWholeImageFile(const char16_t* path, std::vector<uint8_t>& bytes) {
    const int file = DxFileHandleOpen(path, 0);
    if (file == -1) return eReadResult::NotFound;
    int64_t size = -1;
    if (DxFileHandleSeek(file, 0, 2) == 0) size = DxFileHandleTell(file);
    bool ok = size >= 0 && size <= kMaxImageFileBytes && DxFileHandleSeek(file, 0, 0) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = DxFileHandleRead(bytes.data(), bytes.size(), file) == bytes.size();
    }
    DxFileHandleClose(file);
    return ok ? eReadResult::Read : eReadResult::Failed;
}

// ---- Decoding ahead --------------------------------------------------------------------
// Each image read ahead waits for a worker (or for the load that needs it first), is decoded
// by exactly one thread outside the lock, and is then done; only the decoding thread touches
// its bytes and pixels meanwhile.
enum class eAheadState { Waiting, Decoding, Done };

struct stAheadImage {
    std::u16string path;
    std::vector<uint8_t> bytes;
    stDecodedImage image;
    eAheadState state = eAheadState::Waiting;
    bool decoded = false;
    bool taken = false;
};

struct stDecodeAhead {
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::unique_ptr<stAheadImage>> images;
    std::vector<std::thread> workers;
};

// Never destroyed: exit() may come while workers run, and a destroyed table would be
// pulled from under them (and its joinable threads would end the process).
stDecodeAhead& g_ahead = *new stDecodeAhead;

constexpr unsigned kMaxAheadWorkers = 4;

// Called with the lock held on a Waiting image; returns with it held and the image Done.
void DecodeAhead(stAheadImage& a, std::unique_lock<std::mutex>& lock) {
    a.state = eAheadState::Decoding;
    lock.unlock();
    stDecodedImage image;
    const bool decoded = CountedDecode(a.bytes.data(), a.bytes.size(), image, nullptr);
    std::vector<uint8_t>().swap(a.bytes);
    lock.lock();
    a.decoded = decoded;
    a.image = std::move(image);
    a.state = eAheadState::Done;
    g_ahead.done.notify_all();
}

void AheadWorker() {
    std::unique_lock<std::mutex> lock(g_ahead.mutex);
    for (;;) {
        auto next = std::find_if(g_ahead.images.begin(), g_ahead.images.end(),
                                 [](const auto& a) { return a->state == eAheadState::Waiting; });
        if (next == g_ahead.images.end()) return;
        DecodeAhead(**next, lock);
    }
}

// The pixels decoded ahead for path, if any (each is taken once).
bool TakeDecodedAhead(const char16_t* path, stDecodedImage& out) {
    std::unique_lock<std::mutex> lock(g_ahead.mutex);
    for (auto& entry : g_ahead.images) {
        stAheadImage& a = *entry;
        if (a.taken || a.path != path) continue;
        if (a.state == eAheadState::Waiting) DecodeAhead(a, lock);
        g_ahead.done.wait(lock, [&a] { return a.state == eAheadState::Done; });
        a.taken = true;
        if (!a.decoded) return false;
        out = std::move(a.image);
        return true;
    }
    return false;
}

void ResetDecodeAhead() {
    DxDropImagesDecodedAhead();
}
REGISTER_STATE_RESET(ResetDecodeAhead);

}  // namespace

void DxDecodeImagesAhead(const std::vector<std::u16string>& paths) {
    DxDropImagesDecodedAhead();
    std::vector<std::unique_ptr<stAheadImage>> images;
    for (const std::u16string& path : paths) {
        auto a = std::make_unique<stAheadImage>();
        a->path = path;
        if (ReadWholeImageFile(path.c_str(), a->bytes) == eReadResult::Read) images.push_back(std::move(a));
    }
    if (images.empty()) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>({images.size(), cores, kMaxAheadWorkers});
    std::lock_guard<std::mutex> lock(g_ahead.mutex);
    g_ahead.images = std::move(images);
    for (size_t i = 0; i < workers; ++i) {
        try {
            g_ahead.workers.emplace_back(AheadWorker);
        } catch (const std::system_error&) {
            // Without a thread the loads decode their images themselves.
            break;
        }
    }
}

void DxDropImagesDecodedAhead() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(g_ahead.mutex);
        // Images no worker has begun are never decoded now.
        for (auto& a : g_ahead.images)
            if (a->state == eAheadState::Waiting) a->state = eAheadState::Done;
        workers.swap(g_ahead.workers);
    }
    for (std::thread& t : workers) t.join();
    std::lock_guard<std::mutex> lock(g_ahead.mutex);
    g_ahead.images.clear();
}

int DxSetTransColor(int32_t rgb) {
    if (rgb != kDxNoColorKey && (rgb < 0 || rgb > 0xFFFFFF)) return -1;
    g_TransColor = rgb;
    return 0;
}

int32_t DxGetTransColor() {
    return g_TransColor;
}

int DxLoadImage(const char16_t* path) {
    if (!path) return -1;
    const std::string name = DxPathToUtf8(path);
    stDecodedImage ahead;
    if (TakeDecodedAhead(path, ahead)) return CreateFromDecoded(ahead, name.c_str());
    std::vector<uint8_t> bytes;
    const eReadResult read = ReadWholeImageFile(path, bytes);
    if (read == eReadResult::NotFound) {
        LogError("image %s: not found", name.c_str());
        return -1;
    }
    if (read == eReadResult::Failed) {
        LogError("image %s: cannot read the file", name.c_str());
        return -1;
    }
    return CreateFromBytes(bytes.data(), bytes.size(), name.c_str());
}

int DxLoadImageFromMemory(const void* data, size_t size) {
    return CreateFromBytes(static_cast<const uint8_t*>(data), size, "in memory");
}

stImageHeader DxReadImageHeader(const char16_t* path) {
    if (!path) return stImageHeader{};
    const int file = DxFileHandleOpen(path, 0);
    if (file == -1) return stImageHeader{};
    uint8_t head[kImageHeaderBytes];
    const size_t got = DxFileHandleRead(head, sizeof head, file);
    DxFileHandleClose(file);
    return ReadImageHeader(head, got);
}

int64_t DxImageDecodeCount() {
    return g_decodeCount;
}
