#pragma once
// The talk layer: one talk scene's engine. It owns the script host, the scene's draw
// objects, the message settings, the characters and the backlog, reads the talk actions
// once a frame and decides when the scenario's coroutine may go on. All waiting happens
// here; scripts only yield.
//
// Script errors (unknown or unplaced characters, bad positions, markup errors) are thrown
// as ScriptError and reach the script as its bare text.
#include <boost/circular_buffer.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "talk/ADVDrawLayer.h"
#include "talk/ADVTypes.h"
#include "talk/InputFunctionLayer.h"
#include "talk/MessageSetting.h"
#include "talk/ScriptMemory.h"

struct ImageGroup;
struct lua_State;
struct stScriptLimits;
class DrawFunctionLayer;
class IDrawObject;
class IDrawPhysicalLayer;
class IFontPhysicalLayer;
class ImageDrawObject;
class SentStringDrawObject;
class StringDrawObject;
struct stCharaHandle;

namespace luabind {
namespace adl {
class object;
}
}  // namespace luabind

struct stBacklogEntry {
    std::string namePlate;
    std::string name;
    std::string text;
    int32_t face = -1;
    int32_t rightSide = -1;
    int32_t voice = -1;
};
constexpr size_t kBacklogSize = 20;

class ICharaGraphicData {
public:
    virtual ~ICharaGraphicData() = default;
    virtual int32_t GetFaceStart() const = 0;
    virtual int32_t GetFaceNum() const = 0;
};

struct stNewFormatCharaGraphicData : ICharaGraphicData {
    int32_t GetFaceStart() const override { return faceStart; }
    int32_t GetFaceNum() const override { return faceNum; }
    ImageGroup* templateImage = nullptr;
    int32_t width = 0, height = 0, heightSpace = 0, sideFaceNum = 1, centerX = 0, faceNum = 0, faceStart = 0;
    ImageGroup* faceImage = nullptr;
    int32_t faceX = 0, faceY = 0, faceWidth = 0, faceHeight = 0;
};

struct stOldFormatCharaGraphicData : ICharaGraphicData {
    int32_t GetFaceStart() const override { return faceStart; }
    int32_t GetFaceNum() const override { return faceNum; }
    ImageGroup* image = nullptr;
    int32_t width = 0, height = 0, sideFaceNum = 1, centerX = 0, faceNum = 0, faceStart = 0;
};

struct stCharaEntry {
    std::string name;
    std::string namePlate;
    std::vector<std::shared_ptr<ICharaGraphicData>> graphics;
    std::vector<int32_t> formats;
};

struct stCharaSlot {
    uint8_t used = 0;
    int32_t position = 0;
    std::string name;
    int32_t face = 0;
    uint8_t mirror = 0;
    uint8_t active = 0;
    std::string previousName;
    int32_t previousFace = -1;
};

class ADVLayer {
public:
    ADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
             std::shared_ptr<InputFunctionLayer> input);
    virtual void EmptyHook() {}
    virtual ~ADVLayer();
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void ChangeBGM(int32_t) {}
    virtual void PlaySE(int32_t) {}
    // Plays a voice; its length in frames, -1 when it cannot be played.
    virtual int32_t PlayVoice(const char16_t*, int32_t) { return -1; }
    virtual void EmptyHookB() {}

    std::shared_ptr<DrawFunctionLayer> drawObjects;
    std::shared_ptr<InputFunctionLayer> input;
    stMessageSetting setting;
    boost::circular_buffer<stBacklogEntry> backlog;
};

class BasicADVLayer : public ADVLayer {
public:
    enum eState : int32_t { kNormal = 0, kScriptAuto = 1, kSelection = 2, kBacklog = 3 };
    static constexpr int32_t kSceneClockFrames = 30;
    // What one skip of the whole scenario may take, over all the frames it spans, before it is
    // cut off: resumes, stretches' budgets and frames' clocks of script time. A chapter of 5,000
    // lines, each building a new 100-step effect, takes 250 million units and about a second; one
    // of 50,000 plain lines, as many resumes, each paid for by the frame's budget.
    static constexpr int32_t kMaxSkipResumes = 100000;
    static constexpr uint64_t kSkipStretchBudgets = 200;
    static constexpr int64_t kSkipFrameClocks = 3;
    // Draw objects the container may hold before a script's drawImage is refused: thousands
    // of sprites a frame, where a scene shows a few dozen.
    static constexpr size_t kMaxDrawObjects = 4096;
    // Draw objects the scripts made that may be alive at once, wherever they are held: a
    // script keeping deleted ones in a table would otherwise hold ever more outside its heap.
    static constexpr size_t kMaxScriptDrawObjects = 65536;
    // The longest image name or character folder a script may give: no longer one can name a
    // file, and each name is converted before the cache is asked, at a cost that grows with it.
    static constexpr size_t kMaxScriptPathBytes = 1024;
    // Character positions a layer keeps slots (and mirror flags) for.
    static constexpr int32_t kMaxCharaSlots = 64;
    // The longest text a script may have laid out (a message, a name plate, the plates of a
    // message with several speakers joined): a window shows a few hundred glyphs, and each
    // glyph laid out costs memory and time on every frame it shows, in the backlog too.
    static constexpr size_t kMaxScriptTextBytes = 2048;
    // What a character object a script holds a handle to may keep alive once the scene has
    // replaced it: its group, the body and face images and their slide-in, with the allocator's
    // overhead.
    static constexpr size_t kCharaHandleBytes = 4096;
    // What one byte of a text may cost laid out: a glyph's draw object and reveal effect take some
    // 700 bytes, the message being replaced lives until the frame's update, and the pool that
    // holds them may have taken twice what it handed out at its peak.
    static constexpr size_t kLaidOutByteCost = 3072;

    BasicADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                  std::shared_ptr<InputFunctionLayer> input);
    ~BasicADVLayer() override;

    void Update() override;
    void Draw() override;
    virtual std::shared_ptr<ADVDrawLayer> GetDrawLayer() = 0;
    virtual void ClearSelect();
    virtual bool IsSelecting() const { return cursor != -1; }
    virtual void MoveSelectCursor(bool forward);
    virtual void RegisterScript() {}
    virtual void Reset();
    virtual void RemoveDrawObjects(int32_t layer);
    virtual void ClearDrawObjects();
    virtual std::shared_ptr<IDrawObject> BuildCharaDrawObjects(int32_t position, const CADVPoint& anchor,
                                                               bool mirror);

    bool Initialize();
    void SetScriptPath(const char* path);
    bool IsFinished() const { return finished; }
    // What the running skip of the whole scenario has taken so far (the last one's, once ended).
    struct stSkipProgress {
        int32_t resumes = 0;
        int32_t frames = 0;
        uint64_t units = 0;
        int64_t nanoseconds = 0;
    };
    const stSkipProgress& SkipProgress() const { return skip; }

    // Script host.
    bool SetupScript();
    void RunScript(const char* path);
    void ResumeScript();
    lua_State* LuaState() const { return luaState; }
    bool HasScenario() const { return scenarioRef >= 0; }

    // Text objects over this layer's settings and draw objects.
    std::shared_ptr<SentStringDrawObject> CreateSentStringObject(const CADVPoint& position, const char* text,
                                                                 int32_t minimum, const CADVRect* wrap);
    std::shared_ptr<StringDrawObject> CreateStringObject(const char* text, const CADVPoint& position,
                                                         const CADVRect* wrap, CADVRect* size);

    // Script calls on the layer.
    void drawBG(int32_t number);
    void wait(int32_t frames);
    void waitMust(int32_t frames);
    void stopFast();
    std::shared_ptr<IDrawObject> drawImage(int32_t layer, const char* path, const CADVPoint& position,
                                           const CADVRect& source, bool flip);
    void setSelectMessage(const luabind::adl::object& choices);
    int32_t getSelectResult() const;
    void clearSelectMessage();
    void changeBGM(int32_t kind);
    void playSE(int32_t number);
    // The engine's own images are free; a script's new names are charged to its memory cap,
    // the refusal naming call.
    ImageGroup* CreateImage(const char* path);
    ImageGroup* CreateScriptImage(const char* path, const char* call);
    void createCache(const char* path);
    std::shared_ptr<IDrawObject> getCharDrawObjByPos(int32_t position);
    // What a skipped drawImage or getCharDrawObjByPos (call) gives the script, counted among its
    // draw objects as theirs are: a picture that is never shown, of the class a played drawImage
    // gives (which has every method of both calls' results), so that what the script goes on to do
    // with it works as in play and changes nothing on screen.
    std::shared_ptr<IDrawObject> SkippedDrawObject(const char* call);
    void setAutoMode(bool on, std::optional<int32_t> charWait = {}, std::optional<int32_t> pauseWait = {},
                     std::optional<int32_t> autoWait = {});
    void ReleaseImageCache();

    // Characters.
    void regChara(const char* name, const char* folder, const char* displayName);
    void active(const char* name, std::optional<int32_t> position = {}, std::optional<int32_t> face = {});
    void inactive(const char* name, std::optional<int32_t> position = {}, std::optional<int32_t> face = {});
    void deleteChara(const char* name);
    void deleteAllChara();
    void setMirror(int32_t position, bool mirror);
    void LoadCharaSetting(const char* name, const char* folder, const char* displayName);
    void RegisterCharaEntry(const stCharaEntry& entry);
    const stCharaEntry& FindChara(const std::string& name) const;
    const stCharaEntry* FindCharaBySlot(int32_t position) const;
    std::optional<int32_t> FindSlotByName(const std::string& name) const;
    std::optional<stCharaSlot> GetSlot(int32_t position) const;
    std::optional<stCharaSlot> GetSlotByName(const std::string& name) const;
    std::optional<int32_t> GetSlotFace(int32_t position) const;
    std::optional<int32_t> FindActiveSlot() const;
    std::optional<stCharaSlot> GetActiveSlot() const;
    void SetSlot(stCharaSlot slot);
    bool GetMirror(int32_t position);
    void PlaceChara(const std::vector<std::string>& names, std::optional<int32_t> position,
                    const std::vector<std::optional<int32_t>>& faces);
    void PlaceCharaInactive(const std::string& name, std::optional<int32_t> position,
                            std::optional<int32_t> face, bool mirrorCheck);
    std::shared_ptr<ImageDrawObject> AddImageObject(int32_t key, ImageGroup* image, const CADVPoint& position,
                                                    const CADVRect& source, bool flip);

    // Messages.
    void message(const char* name, const char* text, std::optional<int32_t> face = {});
    void messageWithVoice(const char* name, const char* text, int32_t voice,
                          std::optional<int32_t> face = {});
    void messageMulti(const char* speakers, const char* text, const luabind::adl::object& faces);
    void messageWithVoiceMulti(const char* speakers, const char* text, int32_t voice,
                               const luabind::adl::object& faces);
    void messageNoName(const char* text, std::optional<int32_t> position = {});
    void ShowCharaMessage(const std::vector<std::string>& names, const char* text, int32_t voice,
                          const std::vector<std::optional<int32_t>>& faces);
    // Charges the message about to be laid out and its backlog entry, then keeps the entry.
    void StoreMessage(const char* call, stBacklogEntry entry);

    // State, open to the game layer and to tests.
    std::unordered_map<std::u16string, ImageGroup*> imageCache;
    std::shared_ptr<ADVDrawLayer> drawLayer;
    bool finished = true;
    bool busy = false;
    int32_t waitFrames = 0;
    std::string scriptPath;
    bool startPending = false;
    bool resumeWhenIdle = false;
    bool stopFastHeld = false;
    bool skipping = false;
    bool skipAll = false;
    // The scenario's stretch spent its frame's share before its next wait and goes on next frame.
    bool stretchPaused = false;
    bool bgmPending = false;
    int32_t pendingBgm = 0;
    bool waitMustActive = false;
    int32_t choiceCount = 0;
    int32_t cursor = -1;
    int32_t state = kNormal;
    int32_t savedState = kNormal;
    int32_t cursorSe = 0;
    int32_t decideSe = 0;
    int32_t framesSinceStart = 0;
    bool inputGate = false;
    bool autoOwned = false;
    bool settingSaved = false;
    int32_t savedCharWait = 0, savedPauseWait = 0, savedAutoWait = 0;
    std::vector<stCharaSlot> charaSlots;
    std::map<std::string, stCharaEntry> charaRegistry;
    std::unordered_map<int32_t, bool> mirrorTable;
    // Character folders that failed to load: a script asking again is not logged again.
    std::unordered_set<std::string> failedCharaFolders;

private:
    // A draw object for a script, counted while it lives; refused past kMaxScriptDrawObjects.
    template <typename T, typename... Args>
    std::shared_ptr<T> MakeScriptDrawObject(const char* call, Args&&... args);
    ImageGroup* CacheImage(const char* path, const char* call);
    // A script's image, loaded and paid for by its decoded pixels; refused past the state's
    // budget of them.
    ImageGroup* LoadScriptImage(const std::u16string& wide, const std::string& name, const char* call);
    [[noreturn]] void RefuseImagePixels(const char* call, const char* name, size_t bytes);
    // The script's account, null while no state exists (the engine's own calls pay nothing).
    ScriptMemoryAccount* Account() const;
    void CheckDrawObjectRoom(const char* call);
    void CheckLiveScriptObjects(const char* call);
    // A text that would be laid out: refused past kMaxScriptTextBytes, before anything is kept.
    void CheckScriptTextLength(size_t bytes, const char* call, const char* what);
    // A counted, charged handle on the scene's character object; the handles to one object
    // share one count and one charge.
    std::shared_ptr<IDrawObject> CharaHandle(int32_t position, std::shared_ptr<IDrawObject> object);
    void CheckScriptPathLength(size_t bytes, const char* call, const char* what);
    // Refuses what (the call's argument of bytes) as the script's error when longer than limit.
    void RefuseIfLonger(size_t bytes, size_t limit, eScriptRefusal kind, const char* call, const char* what,
                        const char* noun);
    void NormalStep(bool& fast, bool& advance);
    void ScriptAutoStep(bool& advance);
    void SelectionStep(bool& advance);
    void BacklogStep();
    void SceneClock();
    void SkipRest();
    void StartSkip();
    void HoldForDebt();
    void SkipStretches();
    const char* PassedSkipBound(const stScriptLimits& limits, char* text, size_t size) const;
    // The skip ends (its scenario ended, or the scene was left or replaced).
    void EndSkip(bool playPendingBgm);
    void EndScenario();
    void DropScenario();
    // Drops a scenario that is replaced or left and collects what it held, in a frame of its own.
    void RetireScenario();
    void ClearSlot(stCharaSlot& slot);
    void StorePlacedSlot(const stCharaSlot& before, int32_t position, const std::string& name,
                         std::optional<int32_t> given, int32_t face, bool mirror, bool isActive, bool fresh);
    int32_t CheckedPosition(const std::string& name, std::optional<int32_t> position) const;
    stCharaSlot* SlotAt(int32_t position);
    const stCharaSlot* SlotAt(int32_t position) const;
    bool Pressed(int action) const;
    bool Down(int action) const;
    bool Repeat(int action) const;

    stSkipProgress skip;
    lua_State* luaState = nullptr;
    int scenarioRef = -1;  // registry reference to the scenario thread, -1 for none
    lua_State* scenarioThread = nullptr;
    // What the script's state was charged for the image cache's names and pixels, and for the
    // failed character folders and the registry; a new state starts from nothing.
    ScriptCharge imageNameCharge;
    // Names whose images were refused for their pixels: asking again is refused again, undecoded.
    std::unordered_set<std::u16string> refusedImages;
    ScriptCharge imagePixelCharge;
    ScriptCharge charaCharge;
    // The message on screen, laid out, and the backlog's entries.
    ScriptCharge messageCharge;
    ScriptCharge backlogCharge;
    // Shared with each counted object's deleter, which may run after the layer is gone.
    std::shared_ptr<size_t> liveScriptDrawObjects = std::make_shared<size_t>(0);
    // The latest handle made for each character position.
    std::vector<std::weak_ptr<stCharaHandle>> charaHandles;
};
