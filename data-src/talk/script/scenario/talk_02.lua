-- Scenario 2: the demo stage's talk. The choices are not drawn, so the prompt names them.
local g = g_ADVObject
g:drawBG(3)
g:inactive(guide, 2, 0)
g:active(hero, 0, 0)
g:messageWithVoice(hero, "ここが<rubi:しれん>試練</rubi>の場所か。", 1)
g:messageWithVoice(guide, "そうです！　<red>赤い光</red>には気をつけて……", 1, 1)
say(hero, 2, "<icon:star/>あれは何だ？<color:0xFF80C0FF>青い</color>門が見える。")
g:message(guide, "進むなら下、戻るなら上を押して決めてください。", 2)
g:setSelectMessage({"進む", "戻る"})
local choice = g:getSelectResult()
g:clearSelectMessage()
if choice == 0 then
  say(hero, 4, "よし、進もう！")
else
  say(hero, 5, "……いや、やはり進むしかない。")
end
g:wait(30)
g:messageNoName("遠くで、何かが動いた。")
g:drawBG(4)
cWipeManagerObj:WipeSet(WipePaternNum.None)
g:changeBGM(10)
say(guide, 3, "行きましょう。")
