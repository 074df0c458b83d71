/*
 * Keeps draw objects in one container indexed two ways: by layer number, highest first, for the
 * update and draw walks, and by address, so finding, moving or removing one object needs no walk.
 * UpdateAll drops flagged objects and steps the rest under one scene walk bound. DrawAll then
 * draws what is left on shown layers, wrapping each draw in the font layer's begin, end and flush.
 */
#include "talk/DrawFunctionLayer.h"

#include <utility>

DrawFunctionLayer::DrawFunctionLayer(std::shared_ptr<IDrawPhysicalLayer> draw,
                                     std::shared_ptr<IFontPhysicalLayer> font)
    : m_draw(std::move(draw)), m_font(std::move(font)) {}

void DrawFunctionLayer::Add(int32_t layer, const DrawObjectPtr& object) {
    if (!object) return;
    // The address index is unique, so inserting an object already here changes nothing and it
    // keeps its layer.
    m_entries.insert(stEntry{layer, object, object.get()});
}

void DrawFunctionLayer::Place(int32_t layer, const DrawObjectPtr& object) {
    if (!object) return;
    auto& byAddress = m_entries.get<ByAddress>();
    auto it = byAddress.find(object.get());
    if (it == byAddress.end()) {
        Add(layer, object);
        return;
    }
    // The ordered index leaves an entry where it is when its new key still fits there and
    // otherwise links it after the equal keys, which is exactly the walk order wanted.
    auto& byLayer = m_entries.get<ByLayer>();
    byLayer.modify_key(m_entries.project<ByLayer>(it), [layer](int32_t& key) { key = layer; });
}

void DrawFunctionLayer::Remove(int32_t layer) {
    m_entries.get<ByLayer>().erase(layer);
}

bool DrawFunctionLayer::RemoveObject(const IDrawObject* object) {
    return m_entries.get<ByAddress>().erase(object) != 0;
}

void DrawFunctionLayer::Clear() {
    m_entries.clear();
}

bool DrawFunctionLayer::Contains(const IDrawObject* object) const {
    return m_entries.get<ByAddress>().count(object) != 0;
}

bool DrawFunctionLayer::LayerOf(const IDrawObject* object, int32_t* layer) const {
    const auto& byAddress = m_entries.get<ByAddress>();
    auto it = byAddress.find(object);
    if (it == byAddress.end()) return false;
    if (layer) *layer = it->layer;
    return true;
}

void DrawFunctionLayer::UpdateAll(bool skip) {
    // Lives for the whole loop, so every object stepped in this update draws its script-built
    // entries from one shared kMaxSceneEffectWalk budget.
    const SceneEffectWalk sceneWalk;
    auto& byLayer = m_entries.get<ByLayer>();
    for (auto it = byLayer.begin(); it != byLayer.end();) {
        if (it->object->deleted) {
            // erase returns the next entry, so the walk goes on without using an erased iterator.
            it = byLayer.erase(it);
            continue;
        }
        // Held across the step: the walk must not lose the object under it.
        const DrawObjectPtr object = it->object;
        object->Step(skip);
        ++it;
    }
}

void DrawFunctionLayer::DrawAll() {
    for (const auto& entry : m_entries.get<ByLayer>()) {
        IDrawObject* object = entry.object.get();
        if (object->deleted || IsLayerHidden(entry.layer)) continue;
        if (m_font) m_font->BeginDraw();
        // Draws with the current values that ApplyEffects left in the last update, not the base
        // ones.
        object->Draw(m_draw.get(), m_font.get(), &object->currentRect, entry.layer, object->currentColor,
                     object->currentAngle);
        if (m_font) {
            m_font->EndDraw();
            m_font->Flush();
        }
    }
}
