-- Scenario 8: one line after a miss; the pause after it cannot be cut short.
local g = g_ADVObject
g:active(guide, 2, 3)
g:message(guide, "まだです。もう一度！")
g:waitMust(60)
