#include <SDL.h>

#include <memory>

#include "platform/DxGraphics.h"
#include "platform/Log.h"
#include "platform/internal/Backend.h"
#include "platform/internal/SdlEventListeners.h"
#include "platform/internal/SdlVideo.h"

namespace {

class SdlBackend : public dx::IBackend {
public:
    ~SdlBackend() override { Shutdown(); }

    bool Init(const stDxSettings& settings) override {
        if (!dx::StartSdlVideo()) return false;
        m_videoStarted = true;
        m_width = settings.screenWidth;
        m_height = settings.screenHeight;
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (!settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_window = SDL_CreateWindow(dx::Utf16ToUtf8(settings.windowTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, m_width, m_height, flags);
        if (!m_window) {
            LogError("the window could not be created: %s", SDL_GetError());
            Shutdown();
            return false;
        }
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (settings.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
        m_renderer = SDL_CreateRenderer(m_window, -1, rendererFlags);
        if (!m_renderer) {
            LogWarning("no accelerated renderer (%s); drawing in software", SDL_GetError());
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!m_renderer) {
            LogError("no renderer: %s", SDL_GetError());
            Shutdown();
            return false;
        }
        // The game places everything in window pixels itself; a full-screen desktop of
        // another size gets the whole back buffer scaled into it.
        SDL_RenderSetLogicalSize(m_renderer, m_width, m_height);
        return true;
    }

    void Shutdown() override {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        m_renderer = nullptr;
        m_window = nullptr;
        if (m_videoStarted) dx::StopSdlVideo();
        m_videoStarted = false;
    }

    void ApplyTitle(const std::string& utf8) override {
        if (m_window) SDL_SetWindowTitle(m_window, utf8.c_str());
    }

    void ApplyScreenMode(int width, int height, bool windowed) override {
        if (!m_window) return;
        m_width = width;
        m_height = height;
        SDL_SetWindowFullscreen(m_window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (windowed) SDL_SetWindowSize(m_window, width, height);
        SDL_RenderSetLogicalSize(m_renderer, width, height);
    }

    void ApplyVSync(bool on) override {
        if (m_renderer) SDL_RenderSetVSync(m_renderer, on ? 1 : 0);
    }

    int PumpMessages() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            DispatchSdlEvent(&event);
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                m_closed = true;
        }
        return m_closed ? -1 : 0;
    }

    bool CreateImage(dx::stImage& image) override {
        const int access = image.renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, access, image.width, image.height);
        if (!texture) {
            LogError("image of %dx%d could not be created: %s", image.width, image.height, SDL_GetError());
            return false;
        }
        if (image.renderTarget) {
            SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
            SDL_SetRenderTarget(m_renderer, texture);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, image.alpha ? 0 : 255);
            SDL_RenderClear(m_renderer);
            SDL_SetRenderTarget(m_renderer, previous);
        } else {
            SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
        }
        // The texture holds the picture now.
        image.pixels.clear();
        image.pixels.shrink_to_fit();
        image.backendData = texture;
        return true;
    }

    void DeleteImage(dx::stImage& image) override {
        auto* texture = static_cast<SDL_Texture*>(image.backendData);
        if (m_target == &image) {
            SDL_SetRenderTarget(m_renderer, nullptr);
            m_target = nullptr;
        }
        if (texture) SDL_DestroyTexture(texture);
        image.backendData = nullptr;
    }

    bool SelectTarget(dx::stImage* target) override {
        auto* texture = target ? static_cast<SDL_Texture*>(target->backendData) : nullptr;
        if (SDL_SetRenderTarget(m_renderer, texture) != 0) return false;
        m_target = target;
        return true;
    }

    int Clear(uint8_t red, uint8_t green, uint8_t blue) override {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        // A render image with alpha clears to transparent.
        SDL_SetRenderDrawColor(m_renderer, red, green, blue, m_target && m_target->alpha ? 0 : 255);
        return SDL_RenderClear(m_renderer) == 0 ? 0 : -1;
    }

    int Present() override {
        SDL_Texture* target = SDL_GetRenderTarget(m_renderer);
        if (target) SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderPresent(m_renderer);
        if (target) SDL_SetRenderTarget(m_renderer, target);
        return 0;
    }

    void DrawSprite(const dx::stSpriteDraw& sprite, const dx::stRenderState& state) override {
        auto* texture = static_cast<SDL_Texture*>(sprite.image->backendData);
        if (!texture) return;
        int alpha = state.blendAlpha;
        SDL_BlendMode mode = BlendMode(state.blendKind, alpha);
        if (state.blendKind == kDxBlendNone) {
            alpha = 255;
            if (!sprite.transparent) mode = SDL_BLENDMODE_NONE;
        }
        // Renderers without custom blends (the software one) fall back to alpha blending.
        if (SDL_SetTextureBlendMode(texture, mode) != 0) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, state.filter == kDxFilterBilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        const float invW = 1.0f / sprite.image->width, invH = 1.0f / sprite.image->height;
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            vertices[i].position = {sprite.cornerX[i], sprite.cornerY[i]};
            vertices[i].color = {static_cast<Uint8>(state.red), static_cast<Uint8>(state.green),
                                 static_cast<Uint8>(state.blue), static_cast<Uint8>(alpha)};
            vertices[i].tex_coord = {sprite.u[i] * invW, sprite.v[i] * invH};
        }
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(m_renderer, texture, vertices, 4, kIndices, 6);
    }

    void FillBox(int x1, int y1, int x2, int y2, uint32_t argb, const dx::stRenderState& state) override {
        int alpha = state.blendKind == kDxBlendNone ? 255 : state.blendAlpha;
        SDL_BlendMode mode = state.blendKind == kDxBlendNone ? SDL_BLENDMODE_NONE : BlendMode(state.blendKind, alpha);
        if (SDL_SetRenderDrawBlendMode(m_renderer, mode) != 0) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, static_cast<Uint8>(((argb >> 16) & 0xFF) * state.red / 255),
                               static_cast<Uint8>(((argb >> 8) & 0xFF) * state.green / 255),
                               static_cast<Uint8>((argb & 0xFF) * state.blue / 255), static_cast<Uint8>(alpha));
        SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
        SDL_RenderFillRect(m_renderer, &rect);
    }

private:
    // SDL's nearest blend for each kind; alpha may be adjusted for kinds that weigh it.
    static SDL_BlendMode BlendMode(int kind, int& alpha) {
        switch (kind) {
            case kDxBlendAdd:
            case kDxBlendAddX4:
                return SDL_BLENDMODE_ADD;
            case kDxBlendHalfAdd:
                alpha /= 2;
                return SDL_BLENDMODE_ADD;
            case kDxBlendSub:
                return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                                  SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
            case kDxBlendDestColor:
            case kDxBlendMulAlpha:
            case kDxBlendSrcColor:
                return SDL_BLENDMODE_MOD;
            case kDxBlendInvDestColor:
                return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
                                                  SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
            default:
                return SDL_BLENDMODE_BLEND;
        }
    }

    bool m_videoStarted = false;
    bool m_closed = false;
    int m_width = 0;
    int m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    dx::stImage* m_target = nullptr;  // null: the back buffer
};

}  // namespace

namespace dx {
std::unique_ptr<IBackend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }
}  // namespace dx
