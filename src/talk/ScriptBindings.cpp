#include "talk/ScriptBindings.h"

#include <lua.hpp>
#include <luabind/dependency_policy.hpp>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>
#include <luabind/yield_policy.hpp>

#include <memory>
#include <string>
#include <vector>

#include "talk/ADVLayer.h"
#include "talk/BindingPrices.h"
#include "talk/DrawEffect.h"
#include "talk/DrawObject.h"
#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"

namespace {

struct eDir {};

CADVPoint MakePoint0() {
    return CADVPoint{};
}
CADVPoint MakePoint2(float x, float y) {
    return CADVPoint{x, y};
}
void PointSet(CADVPoint& point, float x, float y) {
    point.x = x;
    point.y = y;
}

CADVRect MakeRect0() {
    return CADVRect{};
}
CADVRect MakeRect4(float x, float y, float w, float h) {
    return CADVRect{x, y, w, h};
}
void RectSet(CADVRect& rect, float x, float y, float w, float h, float scale) {
    rect = CADVRect{x, y, w * scale, h * scale};
}
CADVPoint RectGetP(const CADVRect& rect) {
    return CADVPoint{rect.x, rect.y};
}
void RectSetP(CADVRect& rect, const CADVPoint& p) {
    rect.x = p.x;
    rect.y = p.y;
}
float RectGetSx(const CADVRect& rect) {
    return rect.w;
}
void RectSetSx(CADVRect& rect, float value) {
    rect.w = value;
}
float RectGetSy(const CADVRect& rect) {
    return rect.h;
}
void RectSetSy(CADVRect& rect, float value) {
    rect.h = value;
}

int GetAlpha(const IDrawObject& object) {
    return object.GetAlpha();
}
void SetAlpha(IDrawObject& object, int alpha) {
    object.SetAlpha(static_cast<uint8_t>(alpha));
}

void Message2(BasicADVLayer& self, const char* name, const char* text) {
    self.message(name, text);
}
void Message3(BasicADVLayer& self, const char* name, const char* text, int face) {
    self.message(name, text, face);
}
void MessageVoice3(BasicADVLayer& self, const char* name, const char* text, int voice) {
    self.messageWithVoice(name, text, voice);
}
void MessageVoice4(BasicADVLayer& self, const char* name, const char* text, int voice, int face) {
    self.messageWithVoice(name, text, voice, face);
}
void MessageMulti(BasicADVLayer& self, const char* names, const char* text, const luabind::object& faces) {
    self.messageMulti(names, text, faces);
}
void MessageVoiceMulti(BasicADVLayer& self, const char* names, const char* text, int voice,
                       const luabind::object& faces) {
    self.messageWithVoiceMulti(names, text, voice, faces);
}
void MessageNoName1(BasicADVLayer& self, const char* text) {
    self.messageNoName(text);
}
void MessageNoName2(BasicADVLayer& self, const char* text, int position) {
    self.messageNoName(text, position);
}
void Active1(BasicADVLayer& self, const char* name) {
    self.active(name);
}
void Active2(BasicADVLayer& self, const char* name, int position) {
    self.active(name, position);
}
void Active3(BasicADVLayer& self, const char* name, int position, int face) {
    self.active(name, position, face);
}
void Inactive1(BasicADVLayer& self, const char* name) {
    self.inactive(name);
}
void Inactive2(BasicADVLayer& self, const char* name, int position) {
    self.inactive(name, position);
}
void Inactive3(BasicADVLayer& self, const char* name, int position, int face) {
    self.inactive(name, position, face);
}
void DeleteChara(BasicADVLayer& self, const char* name) {
    self.deleteChara(name);
}
void DeleteAllChara(BasicADVLayer& self) {
    self.deleteAllChara();
}
void DrawBG(BasicADVLayer& self, int32_t number) {
    self.drawBG(number);
}
void Wait(BasicADVLayer& self, int frames) {
    self.wait(frames);
}
void WaitMust(BasicADVLayer& self, int frames) {
    self.waitMust(frames);
}
void StopFast(BasicADVLayer& self) {
    self.stopFast();
}
std::shared_ptr<IDrawObject> DrawImage(BasicADVLayer& self, int32_t layer, const char* path,
                                       const CADVPoint& p, const CADVRect& source, bool flip) {
    return self.drawImage(layer, path, p, source, flip);
}
std::shared_ptr<IDrawObject> SkippedDrawImage(BasicADVLayer& self, int32_t, const char*, const CADVPoint&,
                                              const CADVRect&, bool) {
    return self.SkippedDrawObject("drawImage");
}
void SetSelect(BasicADVLayer& self, const luabind::object& choices) {
    self.setSelectMessage(choices);
}
int32_t GetSelectResult(BasicADVLayer& self) {
    return self.getSelectResult();
}
void ClearSelectMessage(BasicADVLayer& self) {
    self.clearSelectMessage();
}
void ChangeBgm(BasicADVLayer& self, int32_t kind) {
    self.changeBGM(kind);
}
void RememberBgm(BasicADVLayer& self, int32_t kind) {
    self.pendingBgm = kind;
    self.bgmPending = true;
}
void PlaySe(BasicADVLayer& self, int32_t number) {
    self.playSE(number);
}
std::shared_ptr<IDrawObject> GetCharDrawObjByPos(BasicADVLayer& self, int32_t position) {
    return self.getCharDrawObjByPos(position);
}
std::shared_ptr<IDrawObject> SkippedCharDrawObjByPos(BasicADVLayer& self, int32_t) {
    return self.SkippedDrawObject("getCharDrawObjByPos");
}
void SetMirror(BasicADVLayer& self, int32_t position, bool mirror) {
    self.setMirror(position, mirror);
}

// What a skipped call gives back, and what it costs beyond any call into C (BindingPrices.h):
// nothing or 0 for a number, and for a draw object a new picture that is never shown: the script
// may go on using it as it would the played call's, and nothing it does with it reaches the
// screen. A method that gives a draw object makes that one itself while skipping (its
// WhileSkipping), so that a refusal of it names the method.
template <typename R>
struct SkippedResult {
    static constexpr uint32_t kUnits = kSkippedCallUnits;
    static R Get(BasicADVLayer&) { return R(); }
};
template <>
struct SkippedResult<std::shared_ptr<IDrawObject>> {
    static constexpr uint32_t kUnits = kSkippedDrawObjectUnits;
};

// The one place where the layer's methods do nothing while it skips the rest of its scenario
// (the yielding ones still yield): each is bound through Skippable, and binding it so also prices
// its call while skipping by what a skipped call costs (SkippableDefs, SkippedResult).
// WhileSkipping, when given, is what the method does instead (changeBGM remembers the kind; a
// method that gives a draw object gives a picture that is never shown, on which every call of the
// played one works).
template <auto F, auto WhileSkipping = nullptr>
struct Skippable;
template <typename R, typename... A, R (*F)(BasicADVLayer&, A...), auto WhileSkipping>
struct Skippable<F, WhileSkipping> {
    static constexpr uint32_t kSkippingUnits = SkippedResult<R>::kUnits;
    static R Call(BasicADVLayer& self, A... args) {
        if (!self.skipAll) return F(self, args...);
        if constexpr (WhileSkipping != nullptr) {
            return WhileSkipping(self, args...);
        } else {
            return SkippedResult<R>::Get(self);
        }
    }
};

// Binds the layer's methods and notes those bound through Skippable, with their price then.
class SkippableDefs {
public:
    explicit SkippableDefs(luabind::class_<BasicADVLayer>& adv) : m_adv(adv) {}
    template <auto F, auto WhileSkipping = nullptr, typename... Policies>
    SkippableDefs& Skipped(const char* name, Policies... policies) {
        m_adv.def(name, &Skippable<F, WhileSkipping>::Call, policies...);
        m_skipped.push_back({name, Skippable<F, WhileSkipping>::kSkippingUnits});
        return *this;
    }
    template <typename Fn>
    SkippableDefs& Acting(const char* name, Fn fn) {
        m_adv.def(name, fn);
        return *this;
    }
    const std::vector<stSkippedMethod>& SkippedMethods() const { return m_skipped; }

private:
    luabind::class_<BasicADVLayer>& m_adv;
    std::vector<stSkippedMethod> m_skipped;
};

luabind::object CreateImage(BasicADVLayer& self, const char* path) {
    lua_State* state = self.LuaState();
    lua_pushlightuserdata(state, self.CreateScriptImage(path, "CreateImage"));
    luabind::object handle(luabind::from_stack(state, -1));
    lua_pop(state, 1);
    return handle;
}
void ReleaseImage(BasicADVLayer&, const luabind::object&) {}

size_t Entries(const DrawEffectListPtr& list) {
    return list ? list->entries.size() : 0;
}

// The effect calls a script makes: what they build or grow is the script's to pay for, and
// appending checks every entry already there.
template <auto Method, typename... Args>
void ChargedBuild(lua_State* state, DrawEffect& self, Args... args) {
    ChargeBindingWork(
        state, (Entries(self.oneShotEffects) + Entries(self.persistentEffects)) * kAppendedToEntryUnits,
        "a DrawEffect entry");
    ScriptEffectPayer payer(ScriptAccount(state));
    (self.*Method)(args...);
}
// A loop also measures the group it is built over.
template <auto Method, typename... Args>
void ChargedLoop(lua_State* state, DrawEffect& self, Args... args, const DrawEffect& group) {
    ChargeBindingWork(state, Entries(group.oneShotEffects) * kLoopedEntryUnits, "a DrawEffect loop");
    ChargedBuild<Method, Args..., const DrawEffect&>(state, self, args..., group);
}
using Timing = uint32_t;
// Giving an object effects walks (and, to add them, copies) every entry of the lists given.
void ChargeEntriesGiven(lua_State* state, const DrawEffect& effect, const char* call) {
    ChargeBindingWork(
        state, (Entries(effect.oneShotEffects) + Entries(effect.persistentEffects)) * kEffectEntryUnits,
        call);
}
// While the layer skips, a line runs in a fraction of a frame, where in play the effects given
// with one line have mostly run to their end before the next line gives more. So the object's
// one-shot effects end first, as though they had run (folded into its base, each entry walked as
// a frame would), and the object ends the skip as the played scene leaves it.
void FinishForSkip(lua_State* state, IDrawObject& self, const char* call) {
    if (!ScriptSkipping(state)) return;
    uint64_t walked = 0;
    self.VisitTimelineHolders(
        [&walked](IDrawObject& holder) { walked += TimelineWalk(holder.oneShotTimeline.get()); });
    ChargeBindingWork(state, walked * kEffectEntryUnits, call);
    self.VisitTimelineHolders([](IDrawObject& holder) { holder.FoldOneShotEffects(); });
}
void ChargedAdd(lua_State* state, IDrawObject& self, const DrawEffect& effect) {
    ChargeEntriesGiven(state, effect, "AddDrawEffect");
    FinishForSkip(state, self, "AddDrawEffect");
    ScriptEffectPayer payer(ScriptAccount(state));
    self.AddDrawEffect(effect);
}
// What the object is given walks every frame, on the scene's account.
void ChargedSet(lua_State* state, IDrawObject& self, const DrawEffect& effect) {
    ChargeEntriesGiven(state, effect, "SetDrawEffect");
    FinishForSkip(state, self, "SetDrawEffect");
    ScriptEffectPayer payer(ScriptAccount(state));
    self.SetDrawEffect(effect);
}

void SetAuto1(BasicADVLayer& self, bool on) {
    self.setAutoMode(on);
}
void SetAuto2(BasicADVLayer& self, bool on, int a) {
    self.setAutoMode(on, a);
}
void SetAuto3(BasicADVLayer& self, bool on, int a, int b) {
    self.setAutoMode(on, a, b);
}
void SetAuto4(BasicADVLayer& self, bool on, int a, int b, int c) {
    self.setAutoMode(on, a, b, c);
}

}  // namespace

void RegisterTalkBindings(lua_State* state, BasicADVLayer* layer) {
    using namespace luabind;
    module(
        state)[class_<eDir>("eDir").enum_("values")[value("left", 1), value("right", 0)],
               class_<CADVPoint>("CADVPoint")
                   .def("set", &PointSet)
                   .def_readwrite("Px", &CADVPoint::x)
                   .def_readwrite("Py", &CADVPoint::y),
               def("CADVPoint", &MakePoint0), def("CADVPoint", &MakePoint2),
               class_<CADVRect>("CADVRect")
                   .def("set", &RectSet)
                   .property("p", &RectGetP, &RectSetP)
                   .property("Sx", &RectGetSx, &RectSetSx)
                   .property("Sy", &RectGetSy, &RectSetSy),
               def("CADVRect", &MakeRect0), def("CADVRect", &MakeRect4),
               class_<DrawEffect>("DrawEffect")
                   .def(constructor<>())
                   .def(constructor<uint32_t>())
                   .def("move", &ChargedBuild<&DrawEffect::move, Timing, Timing, int32_t, int32_t, int32_t>)
                   .def("movePersistent",
                        &ChargedBuild<&DrawEffect::movePersistent, Timing, Timing, int32_t, int32_t, int32_t>)
                   .def("alpha", &ChargedBuild<&DrawEffect::alpha, Timing, Timing, int32_t, int32_t>)
                   .def("alphaPersistent",
                        &ChargedBuild<&DrawEffect::alphaPersistent, Timing, Timing, int32_t, int32_t>)
                   .def("color", &ChargedBuild<&DrawEffect::color, Timing, Timing, int32_t, int32_t>)
                   .def("colorPersistent",
                        &ChargedBuild<&DrawEffect::colorPersistent, Timing, Timing, int32_t, int32_t>)
                   .def("loop", &ChargedLoop<&DrawEffect::loop, Timing, Timing>)
                   .def("loopPersistent", &ChargedLoop<&DrawEffect::loopPersistent, Timing>)
                   .def("rotate", &ChargedBuild<&DrawEffect::rotate, Timing, Timing, double, int32_t>)
                   .def("rotatePersistent",
                        &ChargedBuild<&DrawEffect::rotatePersistent, Timing, Timing, double, int32_t>),
               class_<IDrawObject, std::shared_ptr<IDrawObject>>("IDrawObject")
                   .def("ClearEffect", &IDrawObject::ClearEffect)
                   .def("SetDrawEffect", &ChargedSet)
                   .def("AddDrawEffect", &ChargedAdd)
                   .def("SetFinal", &IDrawObject::SetFinal)
                   .def("SetDelete", &IDrawObject::SetDelete)
                   .def("GetCount", &IDrawObject::GetCount)
                   .def("GetAlpha", &GetAlpha)
                   .def("SetAlpha", &SetAlpha)
                   .def("GetColor", &IDrawObject::GetColor)
                   .def("SetColor", &IDrawObject::SetColor),
               class_<ImageDrawObject, IDrawObject, std::shared_ptr<ImageDrawObject>>("ImageDrawObject")
                   .def("SetSrcRect", &ImageDrawObject::SetSrcRect, dependency(result, _1))];
    class_<BasicADVLayer> adv(kLayerClassName);
    SkippableDefs defs(adv);
    defs.Skipped<&Message2>("message", yield)
        .Skipped<&Message3>("message", yield)
        .Skipped<&MessageMulti>("messageMulti", yield)
        .Skipped<&MessageVoice3>("messageWithVoice", yield)
        .Skipped<&MessageVoice4>("messageWithVoice", yield)
        .Skipped<&MessageVoiceMulti>("messageWithVoiceMulti", yield)
        .Skipped<&MessageNoName1>("messageNoName", yield)
        .Skipped<&MessageNoName2>("messageNoName", yield)
        .Skipped<&Active1>("active")
        .Skipped<&Active2>("active")
        .Skipped<&Active3>("active")
        .Skipped<&Inactive1>("inactive")
        .Skipped<&Inactive2>("inactive")
        .Skipped<&Inactive3>("inactive")
        .Skipped<&DeleteChara>("deleteChara")
        .Skipped<&DeleteAllChara>("deleteAllChara")
        .Acting("regChara", &BasicADVLayer::regChara)
        .Skipped<&DrawBG>("drawBG")
        .Skipped<&Wait>("wait", yield)
        .Skipped<&WaitMust>("waitMust", yield)
        .Skipped<&StopFast>("stopFast")
        .Skipped<&DrawImage, &SkippedDrawImage>("drawImage")
        .Skipped<&SetSelect>("setSelectMessage", yield)
        .Skipped<&GetSelectResult>("getSelectResult")
        .Skipped<&ClearSelectMessage>("clearSelectMessage")
        .Skipped<&ChangeBgm, &RememberBgm>("changeBGM")
        .Skipped<&PlaySe>("playSE")
        .Acting("CreateImage", &CreateImage)
        .Acting("ReleaseImage", &ReleaseImage)
        .Acting("createCache", &BasicADVLayer::createCache)
        .Skipped<&GetCharDrawObjByPos, &SkippedCharDrawObjByPos>("getCharDrawObjByPos")
        .Skipped<&SetMirror>("setMirror")
        .Acting("setAutoMode", &SetAuto1)
        .Acting("setAutoMode", &SetAuto2)
        .Acting("setAutoMode", &SetAuto3)
        .Acting("setAutoMode", &SetAuto4);
    module(state)[adv];
    globals(state)["g_ADVObject"] = layer;
    PriceBoundFunctions(state, defs.SkippedMethods());
}
