#include "talk/sopsopADV.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdio>

#include "engine/core/GlobalSave.h"
#include "engine/draw/Wipe.h"
#include "engine/sound/SoundEngine.h"
#include "stage/CharacterManager.h"
#include "talk/BindingPrices.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/ScriptHost.h"
#include "talk/TalkStageHooks.h"

namespace {

struct WipePaternNumNames {};

// The stage's effect ring decides what a kind means; talk hands every number on.
void CreateStageEffect(CharacterManager&, float x, float y, int kind, float speed, float angle, float param1,
                       float param2, float param3) {
    TalkStageHooks().CreateEffect(x, y, kind, speed, angle, param1, param2, param3);
}

}  // namespace

void sopsopADV::VoiceRelease::operator()(SoundPlayer::ISoundPlayer* player) const {
    player->Stop();
    player->Release();
}

sopsopADV::sopsopADV(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                     std::shared_ptr<InputFunctionLayer> inputLayer)
    : BasicADVLayer(std::move(draw), std::move(font), std::move(inputLayer)) {
    talkDrawLayer = std::make_shared<sopsopADVDrawLayer>(drawObjects, this);
}

sopsopADV::~sopsopADV() {
    // The base's copy of the draw layer goes with the base; this one goes first.
    talkDrawLayer.reset();
}

void sopsopADV::Update() {
    TalkStageHooks().UpdateMapObjects();
    musicStarted = false;
    BasicADVLayer::Update();
    if (deferredBgm) {
        const int32_t kind = *deferredBgm;
        deferredBgm.reset();
        TalkStageHooks().PlayBgm(kind);
    }
}

void sopsopADV::Draw() {
    // A second effect pass in the stage's frame: the effects advance twice while a talk shows.
    TalkStageHooks().UpdateAndDrawEffects();
    drawObjects->DrawAll();
}

// Starting a piece takes milliseconds (2.1 million units of a script's budget measured: its stream
// opened, its decoder set up), so a frame starts at most two for the scripts: the first change asked
// for at once, and the last of any later ones at the frame's end. Changes asked for between them
// would be replaced before anything of them was heard.
void sopsopADV::ChangeBGM(int32_t kind) {
    if (musicStarted) {
        deferredBgm = kind;
        return;
    }
    musicStarted = true;
    TalkStageHooks().PlayBgm(kind);
}

void sopsopADV::StopVoice() {
    voice.reset();
}

int32_t sopsopADV::PlayVoice(const char16_t* name, int32_t number) {
    StopVoice();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", int(number));
    std::u16string file = u"voice/";
    file += name ? name : u"";
    file += u'_';
    for (const char* c = digits; *c; ++c) file += char16_t(*c);
    file += u".wav";
    {
        PauseScriptClock loading;
        voice.reset(CreateSound(nullptr, file.c_str(), g_VoiceGroup, false));
    }
    if (!voice) return -1;
    voice->SetVolume(VolumeGain(g_GlobalSave.m_VoiceVolume));
    if (voice->IsInvalid()) {
        StopVoice();
        return -1;
    }
    voice->Play();
    return int32_t(std::ceil(voice->GetLength() * 60.0));
}

void sopsopADV::Reset() {
    StopVoice();
    BasicADVLayer::Reset();
}

void sopsopADV::setMessagePos(int32_t x, int32_t y) {
    talkDrawLayer->messagePos = {float(x), float(y)};
}

void sopsopADV::resetMessagePos() {
    talkDrawLayer->messagePos = {sopsopADVDrawLayer::kMessageX, sopsopADVDrawLayer::kMessageY};
}

void sopsopADV::setEndingMode(int32_t fadeFrames) {
    talkDrawLayer->SetEndingMode(fadeFrames);
}

void sopsopADV::setDefaultMode(int32_t fadeFrames) {
    talkDrawLayer->SetDefaultMode(fadeFrames);
}

void sopsopADV::RegisterScript() {
    using namespace luabind;
    lua_State* state = LuaState();
    module(state)[class_<sopsopADV>("quillADV")
                      .def("setMessagePos", &sopsopADV::setMessagePos)
                      .def("resetMessagePos", &sopsopADV::resetMessagePos)
                      .def("setEndingMode", &sopsopADV::setEndingMode)
                      .def("setDefaultMode", &sopsopADV::setDefaultMode)];
    globals(state)["g_QuillmoorADVObject"] = this;
    module(state)[class_<WipePaternNumNames>("WipePaternNum")
                      .enum_("values")
                          [value("None", cWipeManager::None), value("NoneWhite", cWipeManager::NoneWhite),
                           value("Normal", cWipeManager::Normal), value("LeftSide", cWipeManager::LeftSide),
                           value("Check", cWipeManager::Check), value("LeftFeed", cWipeManager::LeftFeed),
                           value("LeftBlind", cWipeManager::LeftBlind),
                           value("LeftFeed_white", cWipeManager::LeftFeed_white),
                           value("LeftBlind_White", cWipeManager::LeftBlind_White),
                           value("Blank", cWipeManager::Blank)]];
    module(state)[class_<cWipeManager>("cWipeManager").def("WipeSet", &cWipeManager::WipeSet)];
    globals(state)["cWipeManagerObj"] = &g_WipeManager;
    module(state)[class_<CharacterManager>("CharacterManager").def("CreateEffect", &CreateStageEffect)];
    globals(state)["cCharacterManagerObj"] = &g_CharacterManager;
    PriceBoundFunctions(state);
}
