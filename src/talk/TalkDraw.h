#pragma once
// The talk engine's retained drawing: how the pieces fit.
//
//   markup text --CMessageParser--> IMessageStructure list (MessageStructure.h)
//       text runs, ruby groups, icons, option tags; OnMessageTag / GameIconCallback are
//       the game's callbacks in stMessageSetting (MessageTags.h, MessageSetting.h).
//   structures --Build--> draw objects (DrawObject.h), handed out through an emit
//       callback: StringDrawObject::Layout keeps them all at once, while
//       SentStringDrawObject::Layout gives each a reveal effect (the typewriter) and
//       counts the frames the message still needs. CreateSentStringObject and
//       CreateStringObject do parse + layout in one call (MessageObjects.h).
//   draw objects carry two effect timelines shared with the DrawEffect that built them
//       (DrawEffect.h); every step recomputes the current values from the base ones.
//   DrawFunctionLayer (DrawFunctionLayer.h) holds the objects by layer number, steps
//       them (UpdateAll) and draws them (DrawAll) through the two physical layers
//       (PhysicalLayer.h): DrawPhysicalLayer for images, FontPhysicalLayer for glyphs,
//       both queueing into the engine's draw queue at depth 32967 + 10 x layer.
//   Everything small is made with ADV_make_shared (ADVAllocator.h).
//
// A talk layer owns one stMessageSetting and one shared DrawFunctionLayer built from a
// DrawPhysicalLayer and a FontPhysicalLayer with "font_talk.mfw" (36) and
// "font_rubi.mfw" (12) registered; its draw layer adds objects by layer number and asks
// the message object for GetMessageWait.
#include "talk/ADVAllocator.h"
#include "talk/ADVTypes.h"
#include "talk/DrawEffect.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawObject.h"
#include "talk/DrawPhysicalLayer.h"
#include "talk/FontPhysicalLayer.h"
#include "talk/MessageObjects.h"
#include "talk/MessageParser.h"
#include "talk/MessageSetting.h"
#include "talk/MessageStructure.h"
#include "talk/MessageTags.h"
#include "talk/PhysicalLayer.h"
