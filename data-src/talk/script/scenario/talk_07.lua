-- Scenario 10: two speakers at once, a mirrored character and the script's auto mode.
local g = g_ADVObject
g:drawBG(4)
g:setMirror(2, true)
g:active(guide, 2, 1)
g:active(hero, 0, 3)
g:setAutoMode(true, 2, 20, 60)
g:messageMulti(hero .. ";" .. guide, "いっしょに行こう！", {3, 1})
g:message(guide, "はい。次の場所へ。", 2)
g:setAutoMode(false)
say(hero, 6, "よし。")
