/*
 * Tests draw objects through the TalkTest fixture: its container for adding, updating and drawing,
 * and its font and image recorders for checking what was drawn. The cases cover when SetDelete
 * removes an object, how alpha and colour text reach a composite's children, when effects start
 * counting on strings and multi objects, how an added effect lands in a shared timeline, how a
 * composite moves its layout, and how an image keeps its size and runs its load callback. Each
 * test builds its own objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TalkFixture.h"

namespace {

using talktest::StepTo;
using talktest::TalkTest;

using DrawObjectTest = TalkTest;

// A count of zero or below removes the object at the next UpdateAll. A count of 3 sets the deleted
// flag on the third update, but the object stays in the container until the update after that.
TEST_F(DrawObjectTest, SetDeleteRemovesAtTheNextUpdateOrAfterItsSteps) {
    auto now = ADV_make_shared<NullDrawObject>();
    auto negative = ADV_make_shared<NullDrawObject>();
    auto later = ADV_make_shared<NullDrawObject>();
    container->Add(0, now);
    container->Add(0, negative);
    container->Add(0, later);
    now->SetDelete(0);
    negative->SetDelete(-5);
    later->SetDelete(3);
    container->UpdateAll(false);
    EXPECT_FALSE(container->Contains(now.get()));
    EXPECT_FALSE(container->Contains(negative.get()));
    EXPECT_TRUE(container->Contains(later.get()));
    container->UpdateAll(false);
    container->UpdateAll(false);  // third step: flagged
    EXPECT_TRUE(later->deleted);
    EXPECT_TRUE(container->Contains(later.get()));
    container->UpdateAll(false);
    EXPECT_FALSE(container->Contains(later.get()));
}

TEST_F(DrawObjectTest, SetAlphaGivesEveryChildTheParentsColourWithTheNewAlpha) {
    CADVRect size;
    auto name = CreateStringObject(setting, *container, "<red>\xE5\x90\x8D</red>", {0, 0}, nullptr, &size);
    ASSERT_EQ(name->children.size(), 5u);  // open, red, glyph, back, close
    container->Add(0, name);
    container->UpdateAll(false);
    container->DrawAll();
    ASSERT_EQ(font->glyphs.size(), 1u);
    // The red tag gives the drawn glyph an opaque red font colour before any alpha change.
    EXPECT_EQ(font->glyphs[0].fontColour, 0xFFFF0000u);

    name->SetAlpha(0x80);
    EXPECT_EQ(name->GetAlpha(), 0x80);
    // SetAlpha replaces each child's colour with the new alpha over white, so the tag's red is not
    // kept.
    for (const auto& child : name->children) EXPECT_EQ(child->GetColor(), 0x80FFFFFFu);
    container->UpdateAll(false);
    font->glyphs.clear();
    container->DrawAll();
    ASSERT_EQ(font->glyphs.size(), 1u);
    EXPECT_EQ(font->glyphs[0].fontColour, 0x80FFFFFFu);
    EXPECT_EQ(font->glyphs[0].colour, 0x80FFFFFFu);
}

// Expected values: overflow of 32 bits saturates to 0xFFFFFFFF, and "-1" gives the same. A leading
// 0x reads hex and a leading 0 reads octal ("010" is 8). Parsing stops at the first non-digit
// ("12abc" is 12). Text with no digits, including "0x", gives 0.
TEST_F(DrawObjectTest, SetColorReadsTextLikeA32BitStrtoul) {
    const struct {
        const char* text;
        uint32_t colour;
    } cases[] = {
        {"0xFF00FF00", 0xFF00FF00u},
        {"abc", 0u},
        {"0x100000000", 0xFFFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},
        {"010", 8u},
        {"  255", 255u},
        {"-1", 0xFFFFFFFFu},
        {"0x", 0u},
        {"12abc", 12u},
        {"", 0u},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so no colour carries over from an earlier case.
        NullDrawObject object;
        object.SetColor(c.text);
        EXPECT_EQ(object.GetColor(), c.colour) << c.text;
    }
}

TEST_F(DrawObjectTest, EffectsOnAStringCountFromItsAgeAndOnAMultiObjectFromTheirStart) {
    auto message = Message("\xE3\x81\x82\xE3\x81\x84");
    for (int i = 0; i < 100; ++i) message->Step(false);
    DrawEffect slide;
    slide.move(0, 200, 200, 0, 0);
    message->SetDrawEffect(slide);
    message->Step(false);
    const auto& glyph = *message->children[1];
    // The slide counts from the string's age of about 100 frames, so the glyph is already 100 of
    // the 200 along.
    EXPECT_EQ(glyph.currentRect.x - glyph.baseRect.x, 100.0f);
    EXPECT_EQ(message->GetCount(), 101);  // the composite's own counter is not reset

    auto multi = ADV_make_shared<MultiDrawObject>(CADVPoint{0, 0});
    multi->children = {ADV_make_shared<NullDrawObject>(), ADV_make_shared<NullDrawObject>()};
    for (int i = 0; i < 100; ++i) multi->Step(false);
    multi->SetDrawEffect(slide);
    multi->Step(false);
    multi->Step(false);
    // Two steps after setting give only 1, so the multi object's 100 earlier steps are not
    // counted.
    for (const auto& child : multi->children) EXPECT_EQ(child->currentRect.x, 1.0f);
    EXPECT_EQ(multi->GetCount(), 0);  // a multi object steps its children, not itself
}

TEST_F(DrawObjectTest, AddingToAStringWhoseChildrenShareATimelineAddsOnce) {
    auto message = Message("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
    DrawEffect set;
    set.move(0, 10, 10, 0, 0);
    message->SetDrawEffect(set);
    DrawEffect added;
    added.move(0, 0, 0, 5, 0);
    std::vector<float> laidOut;
    for (const auto& c : message->children) laidOut.push_back(c->baseRect.y);
    message->AddDrawEffect(added);
    // The children share one timeline, so AddDrawEffect appended its entry once and not once per
    // child.
    EXPECT_EQ(set.oneShotEffects->entries.size(), 2u);
    message->Step(false);
    for (size_t i = 0; i < laidOut.size(); ++i)
        EXPECT_EQ(message->children[i]->currentRect.y - laidOut[i], 5.0f);

    // Children with timelines of their own (the typewriter's) each get the entries.
    auto typed = Message("\xE3\x81\x82\xE3\x81\x84");
    // Typed children, skipping the first and last, hold timelines of their own, and each receives
    // the added entry.
    typed->AddDrawEffect(added);
    for (size_t i = 1; i + 1 < typed->children.size(); ++i)
        EXPECT_EQ(typed->children[i]->oneShotTimeline->entries.size(), 3u);
}

TEST_F(DrawObjectTest, SetPositionMovesEveryChildAndKeepsTheLayout) {
    auto message = Message("a\xE3\x81\x82<rubi:x>\xE6\xBC\xA2</rubi>");
    std::vector<CADVRect> before;
    for (const auto& c : message->children) before.push_back(c->GetPosition());
    // Every child moves by the same (100, 50) offset, so the layout measured before is kept.
    message->SetPosition({100, 50});
    EXPECT_EQ(message->GetPosition().x, 100.0f);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(message->children[i]->GetPosition().x, before[i].x + 100) << i;
        EXPECT_EQ(message->children[i]->GetPosition().y, before[i].y + 50) << i;
    }
    // Setting the composite's angle leaves each child's angle at 0.
    message->SetAngle(1.0);
    for (const auto& c : message->children) EXPECT_EQ(c->GetAngle(), 0.0);
}

TEST_F(DrawObjectTest, ImagesKeepTheirCreationSizeAndRunTheirLoadCallbackOnce) {
    // Created with a 64x32 rect and half-alpha white; the source rect is narrowed afterwards.
    auto image = ADV_make_shared<ImageDrawObject>(CADVPoint{10, 20}, nullptr, CADVRect{0, 0, 64, 32},
                                                  0x80FFFFFF, true);
    int loads = 0;
    image->loadCallback = [&] { ++loads; };
    image->SetSrcRect().w = 16;
    image->SetSrcRect().x = 8;
    // Narrowing the source does not change the destination width fixed at creation.
    EXPECT_EQ(image->GetPosition().w, 64.0f);
    container->Add(3, image);
    container->UpdateAll(false);
    container->DrawAll();
    container->DrawAll();
    // Two draws run the load callback only once; InvokeLoadCallback runs it again directly.
    EXPECT_EQ(loads, 1);
    image->InvokeLoadCallback();
    EXPECT_EQ(loads, 2);
    // One call recorded per DrawAll, each on the layer the image was added to.
    ASSERT_EQ(draw->calls.size(), 2u);
    EXPECT_EQ(draw->calls[0].destination.w, 64.0f);
    EXPECT_EQ(draw->calls[0].source.w, 16.0f);
    EXPECT_EQ(draw->calls[0].source.x, 8.0f);
    EXPECT_EQ(draw->calls[0].colour, 0x80FFFFFFu);
    EXPECT_EQ(draw->calls[0].layer, 3);
}

}  // namespace
