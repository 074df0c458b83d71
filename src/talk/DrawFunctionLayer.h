#pragma once
// The container of a talk layer's draw objects, each on a layer number. Walks go from the
// highest layer down (the furthest back first) and, within a layer, in the order of
// adding. Objects flagged deleted are never drawn and leave only in UpdateAll.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include "talk/DrawObject.h"
#include "talk/PhysicalLayer.h"

class DrawFunctionLayer {
public:
    struct stEntry {
        int32_t layer;
        DrawObjectPtr object;
        const IDrawObject* address;
    };
    struct ByLayer {};
    struct ByAddress {};
    using Entries = boost::multi_index_container<
        stEntry,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_non_unique<
                boost::multi_index::tag<ByLayer>,
                boost::multi_index::member<stEntry, int32_t, &stEntry::layer>, std::greater<int32_t>>,
            boost::multi_index::hashed_unique<
                boost::multi_index::tag<ByAddress>,
                boost::multi_index::member<stEntry, const IDrawObject*, &stEntry::address>>>>;

    DrawFunctionLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font);

    // Nothing changes when the object is already here (it keeps its layer).
    void Add(int32_t layer, const DrawObjectPtr& object);
    void AddCharacter(const DrawObjectPtr& object) { Add(5, object); }
    // Moves an object to a layer (adding it when absent). It keeps its place in the walk
    // while that place is still in layer order, else goes behind the layer's entries.
    void Place(int32_t layer, const DrawObjectPtr& object);
    // Erases every entry of the layer; deleted flags are left alone, so an object held
    // elsewhere can come back.
    void Remove(int32_t layer);
    // Erases one object's entry; false when it is not here.
    bool RemoveObject(const IDrawObject* object);
    void Clear();
    bool Contains(const IDrawObject* object) const;
    // The layer of an object, or false when it is not here.
    bool LayerOf(const IDrawObject* object, int32_t* layer) const;
    size_t Size() const { return m_entries.size(); }

    void HideLayer(int32_t layer) { m_hiddenLayers.insert(layer); }
    void ShowLayer(int32_t layer) { m_hiddenLayers.erase(layer); }
    bool IsLayerHidden(int32_t layer) const { return m_hiddenLayers.count(layer) != 0; }

    // Once a frame: drops flagged objects and steps the others, their script-built effects
    // walking no more than the scene's bound together.
    void UpdateAll(bool skip);
    // Once a frame: draws every unflagged object of a shown layer.
    void DrawAll();

    // Walk order, for whoever needs to look at the entries.
    const Entries::index<ByLayer>::type& InLayerOrder() const { return m_entries.get<ByLayer>(); }

    IDrawPhysicalLayer* DrawLayer() const { return m_draw.get(); }
    IFontPhysicalLayer* FontLayer() const { return m_font.get(); }
    const std::shared_ptr<IDrawPhysicalLayer>& SharedDrawLayer() const { return m_draw; }
    const std::shared_ptr<IFontPhysicalLayer>& SharedFontLayer() const { return m_font; }

private:
    std::shared_ptr<IDrawPhysicalLayer> m_draw;
    std::shared_ptr<IFontPhysicalLayer> m_font;
    Entries m_entries;
    std::unordered_set<int32_t> m_hiddenLayers;
};
