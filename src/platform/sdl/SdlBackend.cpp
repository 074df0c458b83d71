/*
 * Draws the game through an SDL window and renderer behind the dx::IBackend interface. Init starts
 * SDL video, opens the window and a renderer (accelerated, else software), and sets a logical size
 * so drawing in game pixels is scaled into the window. Images become RGBA textures whose CPU
 * pixels are dropped once uploaded. Blend kinds that SDL cannot express directly draw from
 * premultiplied or inverted copies, made on first use by reading texels back through a scratch
 * target. The message pump forwards every event to the registered listeners and records a window
 * close. Shutdown releases renderer, window and video in that order, and the destructor calls it.
 */
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/DxGraphics.h"
#include "platform/Log.h"
#include "platform/TextCodec.h"
#include "platform/internal/Backend.h"
#include "platform/internal/SdlEventListeners.h"
#include "platform/internal/SdlVideo.h"

namespace {

// What an image is on the renderer: its texture, and the variants some blend kinds draw
// from, made the first time they are needed (from the texels read back from the texture).
struct stSdlImage {
    // Target-access for render images, static otherwise. DeleteImage destroys it together with
    // both variants.
    SDL_Texture* texture = nullptr;
    // Colour multiplied by alpha: SDL's multiply weighs the destination by the source alpha
    // but takes the source colour as it is, so a transparent texel must hold black.
    SDL_Texture* premultiplied = nullptr;
    SDL_Texture* inverted = nullptr;  // colour inverted, alpha kept
};

// Kinds drawn with SDL's multiply blend. DrawSprite and FillBox both scale their colour by the
// blend alpha for these kinds.
bool IsMultiplyKind(int kind) {
    return kind == kDxBlendDestColor || kind == kDxBlendMulAlpha || kind == kDxBlendSrcColor;
}

// m_target records which image, if any, the renderer currently draws into, so that Clear and
// DeleteImage can check it.
class SdlBackend : public dx::IBackend {
public:
    // Shutdown nulls every handle after releasing it, so an earlier explicit Shutdown leaves
    // nothing for the destructor to release again.
    ~SdlBackend() override { Shutdown(); }

    // After video starts, any failure calls Shutdown to undo what was made and stores the reason
    // in m_failure for FailureReason. Video is stopped only if this instance started it.
    bool Init(const stDxSettings& settings) override {
        std::string reason;
        if (!dx::StartSdlVideo(&reason)) {
            m_failure = reason;
            return false;
        }
        m_videoStarted = true;
        // SDL starts text input with the video system, and an input method would then turn
        // game keys into composition: a text entry turns it on only while it is active.
        SDL_StopTextInput();
        // The requested size becomes the logical drawing size even in full-screen, where the
        // window takes the desktop's size.
        m_width = settings.screenWidth;
        m_height = settings.screenHeight;
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (!settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // The title is held as UTF-16 in the settings and converted to UTF-8 for SDL.
        m_window = SDL_CreateWindow(Utf16ToUtf8(settings.windowTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, m_width, m_height, flags);
        if (!m_window) {
            m_failure = std::string("the window could not be created: ") + SDL_GetError();
            Shutdown();
            return false;
        }
        // Target textures are needed so that render images can be drawn into, and the software
        // fallback asks for them too.
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (settings.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
        // An index of -1 lets SDL pick the first driver that meets the flags.
        m_renderer = SDL_CreateRenderer(m_window, -1, rendererFlags);
        if (!m_renderer) {
            LogWarning("no accelerated renderer (%s); drawing in software", SDL_GetError());
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!m_renderer) {
            m_failure = std::string("no renderer: ") + SDL_GetError();
            Shutdown();
            return false;
        }
        // The game places everything in window pixels itself; a full-screen desktop of
        // another size gets the whole back buffer scaled into it.
        SDL_RenderSetLogicalSize(m_renderer, m_width, m_height);
        return true;
    }

    std::string FailureReason() const override { return m_failure; }

    void Shutdown() override {
        // The renderer goes before its window, and video is stopped last.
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

    // Leaving full-screen restores the window before resizing it. In full-screen only the logical
    // size changes, and the desktop-sized window scales it.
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

    // Drains every pending event and hands each to the listeners before checking it for quit.
    // m_closed is never cleared, so once it is set every later call returns -1, even when no new
    // event arrives.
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

    // A loaded image must carry width*height*4 RGBA bytes in pixels, while a render image ignores
    // pixels and starts cleared. On success backendData owns a new stSdlImage, which DeleteImage
    // frees.
    bool CreateImage(dx::stImage& image) override {
        const int access = image.renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, access, image.width, image.height);
        if (!texture) {
            LogError("image of %dx%d could not be created: %s", image.width, image.height, SDL_GetError());
            return false;
        }
        if (image.renderTarget) {
            // The current target is saved and selected again, so making an image mid-frame does
            // not redirect later draws.
            SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
            SDL_SetRenderTarget(m_renderer, texture);
            // With blending off the clear writes alpha as given, so an image with alpha starts
            // fully transparent and one without starts opaque black.
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, image.alpha ? 0 : 255);
            SDL_RenderClear(m_renderer);
            SDL_SetRenderTarget(m_renderer, previous);
        } else if (SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4) != 0) {
            LogError("image of %dx%d could not be filled: %s", image.width, image.height, SDL_GetError());
            SDL_DestroyTexture(texture);
            return false;
        }
        // The pixels live on the renderer only: the demo's images alone decode to hundreds of
        // megabytes, and the few blend variants read their texels back when first needed.
        image.pixels.clear();
        image.pixels.shrink_to_fit();
        image.backendData = new stSdlImage{texture};
        return true;
    }

    void DeleteImage(dx::stImage& image) override {
        auto* sdlImage = static_cast<stSdlImage*>(image.backendData);
        // Drawing returns to the back buffer before the texture is destroyed, so the renderer is
        // never left targeting a destroyed texture.
        if (m_target == &image) {
            SDL_SetRenderTarget(m_renderer, nullptr);
            m_target = nullptr;
        }
        if (sdlImage) {
            for (SDL_Texture* texture : {sdlImage->texture, sdlImage->premultiplied, sdlImage->inverted})
                if (texture) SDL_DestroyTexture(texture);
            delete sdlImage;
        }
        image.backendData = nullptr;
    }

    // A null target selects the back buffer. A non-null target must have been made by CreateImage,
    // because its backendData is read directly.
    bool SelectTarget(dx::stImage* target) override {
        auto* texture = target ? static_cast<stSdlImage*>(target->backendData)->texture : nullptr;
        // m_target changes only when SDL accepts the switch, so it keeps matching the renderer's
        // real target.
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
        // SDL presents only the back buffer, so a selected render image is deselected for the
        // present and selected again afterwards. The draw-failure flag is cleared so that the next
        // frame can log one failure of its own.
        SDL_Texture* target = SDL_GetRenderTarget(m_renderer);
        if (target) SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderPresent(m_renderer);
        m_failureReported = false;
        if (target) SDL_SetRenderTarget(m_renderer, target);
        return 0;
    }

    // Chooses a texture and an SDL blend for the render state, then draws the sprite as two
    // triangles (corners 0,1,2 and 0,2,3) with the tint and alpha carried in the vertex colour.
    // Returns -1 when the image has no backend data, when a variant could not be made, or when the
    // draw is refused.
    int DrawSprite(const dx::stSpriteDraw& sprite, const dx::stRenderState& state) override {
        auto* sdlImage = static_cast<stSdlImage*>(sprite.image->backendData);
        if (!sdlImage) return -1;
        const int kind = state.blendKind;
        // With no blend, a sprite marked transparent still alpha-blends so its clear texels cut
        // out, while an opaque sprite overwrites the destination.
        const bool cutOut = kind == kDxBlendNone && sprite.transparent;
        // No blend means full strength, whatever blendAlpha holds.
        int alpha = kind == kDxBlendNone ? 255 : state.blendAlpha;
        int red = state.red, green = state.green, blue = state.blue;
        SDL_Texture* texture = sdlImage->texture;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (kind == kDxBlendNone) {
            mode = cutOut ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        } else if (IsMultiplyKind(kind)) {
            // dst * (1 - a + colour * a): the premultiplied colour, weighed by the blend
            // alpha through the vertex colour.
            texture = Variant(*sprite.image, sdlImage->premultiplied, &Premultiply);
            // For example, a tint of 255 at alpha 128 gives a vertex colour of 128, so the texel
            // applies half of its darkening.
            red = red * alpha / 255, green = green * alpha / 255, blue = blue * alpha / 255;
            mode = SDL_BLENDMODE_MUL;
        } else if (kind == kDxBlendInvSrc) {
            // The inverted variant is drawn with ordinary alpha blending.
            texture = Variant(*sprite.image, sdlImage->inverted, &Invert);
        } else {
            // BlendMode may change alpha; for example, half-add turns 200 into 100.
            mode = BlendMode(kind, alpha);
        }
        if (!texture) return -1;
        // Renderers without custom blends (the software one) fall back to alpha blending.
        if (SDL_SetTextureBlendMode(texture, mode) != 0)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // The scale mode is set on the texture for every draw, so each draw uses the filter of its
        // own state.
        SDL_SetTextureScaleMode(
            texture, state.filter == kDxFilterBilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // u and v are in texels, and dividing by the image size gives SDL's 0 to 1 coordinates.
        // For example, u=32 on a 64-wide image becomes 0.5.
        const float invW = 1.0f / sprite.image->width, invH = 1.0f / sprite.image->height;
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            vertices[i].position = {sprite.cornerX[i], sprite.cornerY[i]};
            vertices[i].color = {static_cast<Uint8>(red), static_cast<Uint8>(green), static_cast<Uint8>(blue),
                                 static_cast<Uint8>(alpha)};
            vertices[i].tex_coord = {sprite.u[i] * invW, sprite.v[i] * invH};
        }
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        if (SDL_RenderGeometry(m_renderer, texture, vertices, 4, kIndices, 6) != 0) {
            ReportDrawFailure("an image");
            return -1;
        }
        return 0;
    }

    // Uses the same blend choice as DrawSprite, applied to the draw colour. The box colour is
    // first tinted by the state colour; for example, red 200 with state.red 128 gives 100. The
    // alpha byte of argb is not used; alpha comes from the state. Inverted source inverts the
    // tinted colour instead of using a texture.
    int FillBox(int x1, int y1, int x2, int y2, uint32_t argb, const dx::stRenderState& state) override {
        const int kind = state.blendKind;
        int alpha = kind == kDxBlendNone ? 255 : state.blendAlpha;
        int red = static_cast<int>(((argb >> 16) & 0xFF) * state.red / 255);
        int green = static_cast<int>(((argb >> 8) & 0xFF) * state.green / 255);
        int blue = static_cast<int>((argb & 0xFF) * state.blue / 255);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (kind == kDxBlendNone) {
            mode = SDL_BLENDMODE_NONE;
        } else if (IsMultiplyKind(kind)) {
            red = red * alpha / 255, green = green * alpha / 255, blue = blue * alpha / 255;
            mode = SDL_BLENDMODE_MUL;
        } else if (kind == kDxBlendInvSrc) {
            red = 255 - red, green = 255 - green, blue = 255 - blue;
        } else {
            mode = BlendMode(kind, alpha);
        }
        if (SDL_SetRenderDrawBlendMode(m_renderer, mode) != 0)
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, static_cast<Uint8>(red), static_cast<Uint8>(green),
                               static_cast<Uint8>(blue), static_cast<Uint8>(alpha));
        // Width and height are x2-x1 and y2-y1, so a box from (10,10) to (20,15) fills 10 by 5
        // pixels.
        SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
        if (SDL_RenderFillRect(m_renderer, &rect) != 0) {
            ReportDrawFailure("a box");
            return -1;
        }
        return 0;
    }

    // Copies the window surface into tightly packed RGBA rows. The converted surface's pitch may
    // exceed width*4, so rows are copied one at a time. Returns false, leaving the outputs
    // untouched, when there is no window surface or the conversion fails.
    bool ReadPresentedFrame(int* width, int* height, std::vector<uint8_t>& rgba) override {
        SDL_Surface* window = m_window ? SDL_GetWindowSurface(m_window) : nullptr;
        if (!window) return false;
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(window, SDL_PIXELFORMAT_RGBA32, 0);
        if (!copy) return false;
        *width = copy->w;
        *height = copy->h;
        rgba.resize(static_cast<size_t>(copy->w) * copy->h * 4);
        for (int y = 0; y < copy->h; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(copy->pixels) + static_cast<size_t>(y) * copy->pitch;
            std::copy(row, row + static_cast<size_t>(copy->w) * 4,
                      rgba.begin() + static_cast<size_t>(y) * copy->w * 4);
        }
        SDL_FreeSurface(copy);
        return true;
    }

private:
    // Rounds to nearest: colour 255 at alpha 128 gives (255*128+127)/255 = 128, and alpha 0 gives
    // black, as the multiply blend requires.
    static void Premultiply(uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
    }
    // Only the colour bytes change; the alpha in p[3] is kept.
    static void Invert(uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
    }

    // The variant texture of image made by changing each texel with change, made once. A
    // render image's texels change while it is drawn on: its own texture stands in (drawn
    // onto transparent black, its colour is already close to premultiplied).
    SDL_Texture* Variant(const dx::stImage& image, SDL_Texture*& variant, void (*change)(uint8_t*)) {
        // The variant lives in the stSdlImage slot passed by reference, so it is built at most
        // once per image and destroyed with it. A failed attempt leaves the slot null, and the
        // next draw tries again.
        if (variant) return variant;
        auto* sdlImage = static_cast<stSdlImage*>(image.backendData);
        if (image.renderTarget) return sdlImage->texture;
        std::vector<uint8_t> pixels;
        if (!ReadTexels(image, sdlImage->texture, pixels)) {
            LogError("a blend variant of an image could not be made: %s", SDL_GetError());
            return nullptr;
        }
        // The bound i + 3 < size means only whole texels are changed.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) change(&pixels[i]);
        variant = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                    image.height);
        if (variant && SDL_UpdateTexture(variant, nullptr, pixels.data(), image.width * 4) != 0) {
            SDL_DestroyTexture(variant);
            variant = nullptr;
        }
        if (!variant) LogError("a blend variant of an image could not be made: %s", SDL_GetError());
        return variant;
    }

    // The texels of a loaded image, copied unblended onto a scratch target and read back;
    // the current target is selected again afterwards.
    bool ReadTexels(const dx::stImage& image, SDL_Texture* texture, std::vector<uint8_t>& pixels) {
        SDL_Texture* scratch = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                                 image.width, image.height);
        if (!scratch) return false;
        SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
        pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        // The texture's blend, scale and modulation settings are saved, forced to a plain copy for
        // the read, and restored afterwards, so later draws of the texture see them unchanged.
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(texture, &scale);
        // Drawing may leave a colour and alpha modulation on the texture (the software
        // renderer keeps the last vertex colour there).
        Uint8 red = 255, green = 255, blue = 255, alpha = 255;
        SDL_GetTextureColorMod(texture, &red, &green, &blue);
        SDL_GetTextureAlphaMod(texture, &alpha);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        // The && chain stops at the first step that fails, and the restoring steps below run
        // either way.
        const bool ok = SDL_SetRenderTarget(m_renderer, scratch) == 0 &&
                        SDL_RenderCopy(m_renderer, texture, nullptr, nullptr) == 0 &&
                        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                             image.width * 4) == 0;
        SDL_SetTextureColorMod(texture, red, green, blue);
        SDL_SetTextureAlphaMod(texture, alpha);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureScaleMode(texture, scale);
        SDL_SetRenderTarget(m_renderer, previous);
        SDL_DestroyTexture(scratch);
        return ok;
    }

    // Logged once a frame at most: a renderer that refuses one draw usually refuses them all.
    void ReportDrawFailure(const char* what) {
        if (m_failureReported) return;
        // The flag is set before logging, so only the first refusal in a frame is reported.
        m_failureReported = true;
        LogError("the renderer refused to draw %s: %s", what, SDL_GetError());
    }

    // SDL's nearest blend for each kind; alpha may be adjusted for kinds that weigh it.
    static SDL_BlendMode BlendMode(int kind, int& alpha) {
        switch (kind) {
            case kDxBlendAdd:
            // AddX4 draws the same as plain add here.
            case kDxBlendAddX4:
                return SDL_BLENDMODE_ADD;
            case kDxBlendHalfAdd:
                // For example, 255 becomes 127.
                alpha /= 2;
                return SDL_BLENDMODE_ADD;
            case kDxBlendSub:
                // Result colour is dst - src*srcAlpha, and the destination alpha is kept.
                return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                                  SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
            case kDxBlendInvDestColor:
                // Result colour is src*(1-dst) + dst*(1-src), and the destination alpha is kept.
                return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
                                                  SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDOPERATION_ADD);
            default:
                return SDL_BLENDMODE_BLEND;
        }
    }

    // Set when Init fails and returned by FailureReason.
    std::string m_failure;
    // Set by the first refused draw and cleared at each Present.
    bool m_failureReported = false;
    bool m_videoStarted = false;
    // Set by a quit or window-close event and never cleared.
    bool m_closed = false;
    // The logical drawing size, from Init or the last ApplyScreenMode.
    int m_width = 0;
    int m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    dx::stImage* m_target = nullptr;  // null: the back buffer
};

}  // namespace

namespace dx {
// The backend is returned unstarted, and Init must succeed before drawing calls have a renderer to
// use.
std::unique_ptr<IBackend> CreateSdlBackend() {
    return std::make_unique<SdlBackend>();
}
}  // namespace dx
