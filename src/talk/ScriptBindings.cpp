#include "talk/ScriptBindings.h"

#include <lua.hpp>
#include <luabind/dependency_policy.hpp>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>
#include <luabind/yield_policy.hpp>

#include <memory>

#include "talk/ADVLayer.h"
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
void Wait(BasicADVLayer& self, int frames) {
    self.wait(frames);
}
void WaitMust(BasicADVLayer& self, int frames) {
    self.waitMust(frames);
}
void SetSelect(BasicADVLayer& self, const luabind::object& choices) {
    self.setSelectMessage(choices);
}

luabind::object CreateImage(BasicADVLayer& self, const char* path) {
    lua_State* state = self.LuaState();
    lua_pushlightuserdata(state, self.CreateScriptImage(path, "CreateImage"));
    luabind::object handle(luabind::from_stack(state, -1));
    lua_pop(state, 1);
    return handle;
}
void ReleaseImage(BasicADVLayer&, const luabind::object&) {}

// The effect calls a script makes: what they build or grow is the script's to pay for.
template <auto Method, typename... Args>
void ChargedBuild(lua_State* state, DrawEffect& self, Args... args) {
    ScriptEffectPayer payer(ScriptAccount(state));
    (self.*Method)(args...);
}
using Timing = uint32_t;
void ChargedAdd(lua_State* state, IDrawObject& self, const DrawEffect& effect) {
    ScriptEffectPayer payer(ScriptAccount(state));
    self.AddDrawEffect(effect);
}
// What the object is given walks every frame, on the scene's account.
void ChargedSet(lua_State* state, IDrawObject& self, const DrawEffect& effect) {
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

// The layer's calls that return without acting while it skips the rest of its scenario (changeBGM
// only remembers the kind). Skipping a long scene calls them thousands of times in one frame.
constexpr const char* kSkippedCalls[] = {
    "message",
    "messageMulti",
    "messageWithVoice",
    "messageWithVoiceMulti",
    "messageNoName",
    "active",
    "inactive",
    "deleteChara",
    "deleteAllChara",
    "drawBG",
    "wait",
    "waitMust",
    "stopFast",
    "setSelectMessage",
    "getSelectResult",
    "clearSelectMessage",
    "changeBGM",
    "playSE",
    "setMirror",
};

void MarkSkippedCalls(lua_State* state) {
    lua_getglobal(state, "g_ADVObject");
    for (const char* name : kSkippedCalls) {
        lua_getfield(state, -1, name);
        MarkCheapWhileSkipping(state, -1);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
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
                   .def("loop", &ChargedBuild<&DrawEffect::loop, Timing, Timing, const DrawEffect&>)
                   .def("loopPersistent",
                        &ChargedBuild<&DrawEffect::loopPersistent, Timing, const DrawEffect&>)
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
                   .def("SetSrcRect", &ImageDrawObject::SetSrcRect, dependency(result, _1)),
               class_<BasicADVLayer>("ADV")
                   .def("message", &Message2, yield)
                   .def("message", &Message3, yield)
                   .def("messageMulti", &MessageMulti, yield)
                   .def("messageWithVoice", &MessageVoice3, yield)
                   .def("messageWithVoice", &MessageVoice4, yield)
                   .def("messageWithVoiceMulti", &MessageVoiceMulti, yield)
                   .def("messageNoName", &MessageNoName1, yield)
                   .def("messageNoName", &MessageNoName2, yield)
                   .def("active", &Active1)
                   .def("active", &Active2)
                   .def("active", &Active3)
                   .def("inactive", &Inactive1)
                   .def("inactive", &Inactive2)
                   .def("inactive", &Inactive3)
                   .def("deleteChara", &BasicADVLayer::deleteChara)
                   .def("deleteAllChara", &BasicADVLayer::deleteAllChara)
                   .def("regChara", &BasicADVLayer::regChara)
                   .def("drawBG", &BasicADVLayer::drawBG)
                   .def("wait", &Wait, yield)
                   .def("waitMust", &WaitMust, yield)
                   .def("stopFast", &BasicADVLayer::stopFast)
                   .def("drawImage", &BasicADVLayer::drawImage)
                   .def("setSelectMessage", &SetSelect, yield)
                   .def("getSelectResult", &BasicADVLayer::getSelectResult)
                   .def("clearSelectMessage", &BasicADVLayer::clearSelectMessage)
                   .def("changeBGM", &BasicADVLayer::changeBGM)
                   .def("playSE", &BasicADVLayer::playSE)
                   .def("CreateImage", &CreateImage)
                   .def("ReleaseImage", &ReleaseImage)
                   .def("createCache", &BasicADVLayer::createCache)
                   .def("getCharDrawObjByPos", &BasicADVLayer::getCharDrawObjByPos)
                   .def("setMirror", &BasicADVLayer::setMirror)
                   .def("setAutoMode", &SetAuto1)
                   .def("setAutoMode", &SetAuto2)
                   .def("setAutoMode", &SetAuto3)
                   .def("setAutoMode", &SetAuto4)];
    globals(state)["g_ADVObject"] = layer;
    MarkSkippedCalls(state);
}
