/*
 * Drives the text-entry API through the headless input backend: each test creates and activates an
 * entry, feeds it synthetic key presses, releases, repeats, UTF-8 text and input-method
 * composition, then checks the entry's UTF-16 text and state. The fixture switches the backend to
 * headless after the base setup, so the HeadlessInput calls are the only input the entry code
 * sees. The tests also fix how the game's keyboard snapshot behaves around an entry: keys read as
 * up while one is active, and a key held across its start or end stays hidden until released.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/DxInput.h"
#include "platform/DxInputKeys.h"
#include "platform/DxTextEntry.h"
#include "platform/headless/InputHeadless.h"
#include "support/HeadlessTest.h"

namespace {
class DxTextEntryTest : public HeadlessTest {
protected:
    // The base setup runs before the backend is chosen, so the headless backend is what every
    // later DxSetInputBackend-dependent call in a test uses.
    void SetUp() override {
        HeadlessTest::SetUp();
        DxSetInputBackend(eDxInputBackend::Headless);
    }

    // A name entry as the ranking screen makes it: 10 characters, cancelling allowed.
    int OpenEntry(int maxChars = 10, bool cancelAllowed = true) {
        // The four trailing false arguments leave the half-width, digits-only, full-width and
        // multi-line options off, as the option test below shows by turning each on alone; a
        // negative handle means creation failed, and activation returning 0 gives this entry the
        // keyboard.
        const int handle = DxCreateTextEntry(maxChars, cancelAllowed, false, false, false, false);
        EXPECT_GE(handle, 0);
        EXPECT_EQ(DxActivateTextEntry(handle), 0);
        return handle;
    }

    static std::u16string Text(int handle) {
        // Uses the overload without a size, reading into 64 units; every entry in these tests
        // holds at most 10 units, and the result stops at the first terminator.
        char16_t buffer[64];
        EXPECT_EQ(DxGetTextEntryText(buffer, handle), 0);
        return buffer;
    }

    // A press followed at once by its release with no repeat between, which the entry treats as
    // one fresh keystroke.
    static void Tap(int key) {
        HeadlessInputPressKey(key);
        HeadlessInputReleaseKey(key);
    }

    // Scans all 256 slots of the game-side snapshot; this is the view an active entry is expected
    // to blank.
    static bool AnyKeyDown() {
        uint8_t keys[256];
        DxGetKeyboardState(keys);
        for (uint8_t k : keys)
            if (k) return true;
        return false;
    }
};

TEST_F(DxTextEntryTest, TypingThenReturnConfirms) {
    const int e = OpenEntry();
    EXPECT_EQ(DxGetTextEntryState(e), DX_TEXT_ENTRY_EDITING);
    HeadlessInputTypeText("Pome");
    HeadlessInputTypeText("\xE3\x81\xBD");  // a kana
    EXPECT_EQ(Text(e), u"Pome\u307D");
    // Back removes one character per press: the kana goes first, then the 'e', leaving "Pom".
    Tap(DxKey::Back);
    Tap(DxKey::Back);
    EXPECT_EQ(Text(e), u"Pom");
    // Return confirms and takes the keyboard from the entry, yet its text stays readable until the
    // handle is deleted.
    Tap(DxKey::Return);
    EXPECT_EQ(DxGetTextEntryState(e), DX_TEXT_ENTRY_CONFIRMED);
    EXPECT_EQ(Text(e), u"Pom");
    HeadlessInputTypeText("x");  // no longer has the keyboard
    EXPECT_EQ(Text(e), u"Pom");
    EXPECT_EQ(DxDeleteTextEntry(e), 0);
    // A deleted handle answers like any unknown one, with -1.
    EXPECT_EQ(DxGetTextEntryState(e), -1);
}

TEST_F(DxTextEntryTest, EscapeCancelsOnlyWhenAllowed) {
    // With cancelling disallowed, Escape neither cancels nor clears the typed text.
    const int strict = OpenEntry(10, false);
    HeadlessInputTypeText("ab");
    Tap(DxKey::Escape);
    EXPECT_EQ(DxGetTextEntryState(strict), DX_TEXT_ENTRY_EDITING);

    // Activating a second entry moves the keyboard to it, so this Escape reaches only the lenient
    // entry.
    const int lenient = OpenEntry(10, true);
    Tap(DxKey::Escape);
    EXPECT_EQ(DxGetTextEntryState(lenient), DX_TEXT_ENTRY_CANCELLED);
    EXPECT_EQ(DxGetTextEntryState(strict), DX_TEXT_ENTRY_EDITING);  // was not the active one
}

TEST_F(DxTextEntryTest, CapCountsUtf16UnitsAndNeverSplitsASurrogatePair) {
    const char* grin = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
    // A cap of 3 counts UTF-16 units: "ab" uses 2, the pair needs 2 more and is dropped whole,
    // then "cd" adds only 'c' to reach 3 and the 'd' is refused.
    const int e = OpenEntry(3);
    HeadlessInputTypeText("ab");
    HeadlessInputTypeText(grin);
    EXPECT_EQ(Text(e), u"ab");  // one unit left: the pair does not fit
    HeadlessInputTypeText("cd");
    EXPECT_EQ(Text(e), u"abc");

    // Here 'a' plus the pair fill all 3 units, so the 'z' has no room.
    const int f = OpenEntry(3);
    HeadlessInputTypeText("a");
    HeadlessInputTypeText(grin);
    HeadlessInputTypeText("z");
    EXPECT_EQ(Text(f), u"a\U0001F600");
    Tap(DxKey::Back);  // removes the whole pair
    EXPECT_EQ(Text(f), u"a");

    // Typing the pair again makes 3 units; the 3-unit buffer holds only 2 plus the terminator, and
    // the read still succeeds but stops before the pair instead of keeping half of it.
    HeadlessInputTypeText(grin);
    char16_t small[3];  // room for two units and the terminator
    ASSERT_EQ(DxGetTextEntryText(small, f), 0);
    EXPECT_EQ(std::u16string(small), u"a");
}

TEST_F(DxTextEntryTest, ControlCharactersAndBrokenUtf8AreDropped) {
    const int e = OpenEntry();
    // Tab, 0x01 and 0x7F are dropped as control characters, and each malformed UTF-8 piece that
    // follows is discarded without any replacement character, so only a, b and c remain.
    HeadlessInputTypeText("a\tb\x01\x7F");
    HeadlessInputTypeText("\xC3");          // cut short
    HeadlessInputTypeText("\xED\xA0\x80");  // an encoded surrogate
    HeadlessInputTypeText("\xC0\xAF");      // overlong
    HeadlessInputTypeText("c");
    EXPECT_EQ(Text(e), u"abc");
}

TEST_F(DxTextEntryTest, OptionFlagsLimitWhatCanBeTyped) {
    // Digits-only accepts ASCII digits only: the letter, the minus sign and the full-width 3 are
    // all refused.
    const int digits = DxCreateTextEntry(10, true, false, true, false, false);
    DxActivateTextEntry(digits);
    HeadlessInputTypeText("a1-2\xEF\xBC\x93");  // includes a full-width 3
    EXPECT_EQ(Text(digits), u"12");

    // The half-width option keeps the ASCII letter and the half-width katakana but refuses the
    // hiragana.
    const int half = DxCreateTextEntry(10, true, true, false, false, false);
    DxActivateTextEntry(half);
    HeadlessInputTypeText("a\xE3\x81\x82\xEF\xBD\xB1");  // a, hiragana a, half-width katakana a
    EXPECT_EQ(Text(half), u"a\uFF71");

    // The full-width option is the reverse: the ASCII 'a' is refused and the hiragana kept.
    const int full = DxCreateTextEntry(10, true, false, false, true, false);
    DxActivateTextEntry(full);
    HeadlessInputTypeText("a\xE3\x81\x82");
    EXPECT_EQ(Text(full), u"\u3042");

    const int lines = DxCreateTextEntry(10, true, false, false, false, true);
    DxActivateTextEntry(lines);
    HeadlessInputTypeText("a");
    // Return pressed through the press call with its flag set inserts a newline and keeps editing,
    // while the plain tap further down still confirms.
    HeadlessInputPressKey(DxKey::Return, true);
    HeadlessInputReleaseKey(DxKey::Return);
    HeadlessInputTypeText("b");
    EXPECT_EQ(Text(lines), u"a\nb");
    EXPECT_EQ(DxGetTextEntryState(lines), DX_TEXT_ENTRY_EDITING);
    Tap(DxKey::Return);
    EXPECT_EQ(DxGetTextEntryState(lines), DX_TEXT_ENTRY_CONFIRMED);
}

// An input method would turn game keys into composition: the system's text input is on
// only while an entry is active, and keys reach the game outside one.
TEST_F(DxTextEntryTest, SystemTextInputIsOnOnlyWhileAnEntryIsActive) {
    // Before any entry the system's text input is off and a held Z shows in the snapshot.
    EXPECT_FALSE(DxSystemTextInputIsOn());
    HeadlessInputPressKey(DxKey::Z);
    uint8_t keys[256];
    DxGetKeyboardState(keys);
    EXPECT_NE(keys[DxKey::Z], 0);
    HeadlessInputReleaseKey(DxKey::Z);

    const int e = OpenEntry();
    EXPECT_TRUE(DxSystemTextInputIsOn());
    HeadlessInputTypeText("Zx");
    EXPECT_EQ(Text(e), u"Zx");
    // Confirming turns system text input off at once; Return is released before X is pressed, so X
    // arrives as a fresh press the game sees.
    Tap(DxKey::Return);
    EXPECT_FALSE(DxSystemTextInputIsOn());
    HeadlessInputReleaseKey(DxKey::Return);
    HeadlessInputPressKey(DxKey::X);
    DxGetKeyboardState(keys);
    EXPECT_NE(keys[DxKey::X], 0);
}

TEST_F(DxTextEntryTest, KeyboardReadsAllUpWhileAnEntryIsActive) {
    HeadlessInputPressKey(DxKey::Z);
    EXPECT_TRUE(AnyKeyDown());
    // Z, already down when the entry opens, and A, pressed during it, both read as up while it is
    // active.
    const int e = OpenEntry();
    EXPECT_FALSE(AnyKeyDown());
    HeadlessInputPressKey(DxKey::A);
    EXPECT_FALSE(AnyKeyDown());
    DxDeleteTextEntry(e);
    // Z and A were down while the entry had the keyboard: hidden until released.
    EXPECT_FALSE(AnyKeyDown());
    // Releasing A alone does not reveal Z, which has been held the whole time.
    HeadlessInputReleaseKey(DxKey::A);
    EXPECT_FALSE(AnyKeyDown());
    // A pressed again after its release is a new press and shows, while Z, still held since before
    // the entry, stays hidden.
    HeadlessInputPressKey(DxKey::A);
    uint8_t keys[256];
    DxGetKeyboardState(keys);
    EXPECT_NE(keys[DxKey::A], 0);
    EXPECT_EQ(keys[DxKey::Z], 0);
}

TEST_F(DxTextEntryTest, TheKeyThatEndsTheEntryDoesNotReachTheGame) {
    for (int endKey : {DxKey::Return, DxKey::Escape}) {
        SCOPED_TRACE(endKey);
        // SetUp is called again at the start of each pass so the fixture is reinitialised before a
        // new entry opens.
        SetUp();
        OpenEntry();
        // The press that ends the entry is hidden from the snapshot until released; the next press
        // of the same key reaches the game.
        HeadlessInputPressKey(endKey);
        EXPECT_FALSE(AnyKeyDown());
        HeadlessInputReleaseKey(endKey);
        HeadlessInputPressKey(endKey);
        EXPECT_TRUE(AnyKeyDown());
    }
}

TEST_F(DxTextEntryTest, TheKeyThatOpenedTheEntryDoesNotTypeIntoIt) {
    // Menu opened the entry and is still held; its auto-repeat must neither type nor cancel.
    HeadlessInputPressKey(DxKey::M);
    HeadlessInputPressKey(DxKey::Escape);
    const int e = OpenEntry();
    // Repeats of keys held since before activation, and the text M's repeat would type, are
    // swallowed, and Escape's repeat does not cancel.
    HeadlessInputRepeatKey(DxKey::M);
    HeadlessInputTypeText("m");
    HeadlessInputRepeatKey(DxKey::Escape);
    EXPECT_EQ(DxGetTextEntryState(e), DX_TEXT_ENTRY_EDITING);
    EXPECT_EQ(Text(e), u"");

    // K is a fresh press so its text lands, while the text from M's repeat is still swallowed.
    HeadlessInputPressKey(DxKey::K);  // a fresh key types while M is still held
    HeadlessInputTypeText("k");
    HeadlessInputRepeatKey(DxKey::M);
    HeadlessInputTypeText("m");
    EXPECT_EQ(Text(e), u"k");

    HeadlessInputReleaseKey(DxKey::M);
    // After M is released, pressing it again counts as fresh and types.
    HeadlessInputPressKey(DxKey::M);
    HeadlessInputTypeText("m");
    EXPECT_EQ(Text(e), u"km");
    // Escape, held since before the entry, must be released and pressed anew before it cancels.
    HeadlessInputReleaseKey(DxKey::Escape);
    Tap(DxKey::Escape);
    EXPECT_EQ(DxGetTextEntryState(e), DX_TEXT_ENTRY_CANCELLED);
}

TEST_F(DxTextEntryTest, RepeatsOfAHeldKeyThatNeverTypesSwallowNoText) {
    // Escape opens a name entry and repeats while held; the input method then commits.
    HeadlessInputPressKey(DxKey::Escape);
    const int e = OpenEntry();
    // Escape never produces text, so its repeats must not claim the next committed text: the input
    // method's commit lands while Escape is still held.
    HeadlessInputRepeatKey(DxKey::Escape);
    HeadlessInputRepeatKey(DxKey::Escape);
    HeadlessInputTypeText("\xE3\x81\x8B");
    EXPECT_EQ(Text(e), u"\u304B");
    HeadlessInputReleaseKey(DxKey::Escape);

    // A typing key's repeat swallows its own text only, not what follows its release.
    HeadlessInputPressKey(DxKey::M);
    const int f = OpenEntry();
    // M's repeat swallows only M's own text; once M is released, the next text "x" is kept.
    HeadlessInputRepeatKey(DxKey::M);
    HeadlessInputReleaseKey(DxKey::M);
    HeadlessInputTypeText("x");
    EXPECT_EQ(Text(f), u"x");
}

TEST_F(DxTextEntryTest, InputMethodCompositionOwnsReturnUntilCommitted) {
    const int e = OpenEntry();
    HeadlessInputCompose("\xE3\x81\x8B");
    // While a composition is open, Return and Back belong to the input method: neither confirms
    // nor deletes.
    Tap(DxKey::Return);
    Tap(DxKey::Back);
    EXPECT_EQ(DxGetTextEntryState(e), DX_TEXT_ENTRY_EDITING);
    // The commit arrives as typed text and an empty composition then ends it; only after that does
    // Return confirm.
    HeadlessInputTypeText("\xE3\x81\x8B");
    HeadlessInputCompose("");
    EXPECT_EQ(Text(e), u"\u304B");
    Tap(DxKey::Return);
    EXPECT_EQ(DxGetTextEntryState(e), DX_TEXT_ENTRY_CONFIRMED);
}

TEST_F(DxTextEntryTest, BadHandlesAndArguments) {
    char16_t buffer[4] = u"xyz";
    // A maximum of 0 characters is refused with -1.
    EXPECT_EQ(DxCreateTextEntry(0, true, false, false, false, false), -1);
    EXPECT_EQ(DxActivateTextEntry(42), -1);
    EXPECT_EQ(DxGetTextEntryState(42), -1);
    // A failed read still writes a terminator at the buffer's start, so the caller never reads the
    // old "xyz".
    EXPECT_EQ(DxGetTextEntryText(buffer, 42), -1);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(DxDeleteTextEntry(42), -1);
    const int e = OpenEntry();
    // The three-argument form takes a buffer size in the middle; a null buffer or a size of 0 is
    // refused.
    EXPECT_EQ(DxGetTextEntryText(nullptr, 4, e), -1);
    EXPECT_EQ(DxGetTextEntryText(buffer, 0, e), -1);
    // Activating -1 returns the keyboard to the game without error, so the following typing leaves
    // the entry empty.
    EXPECT_EQ(DxActivateTextEntry(-1), 0);  // keyboard back to the game
    HeadlessInputTypeText("a");
    EXPECT_EQ(Text(e), u"");
}
}  // namespace
